// Sheet discovery on disk and the paging of their pictures.
#include "host/desktop/SheetPages.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::vector<SheetFile> findSheets(const std::string& root) {
    std::vector<SheetFile> sheets;
    std::error_code error;
    fs::directory_iterator folders(fs::path(root) / "images", error);
    if (error)
        return sheets;
    for (const fs::directory_entry& folder : folders) {
        if (!folder.is_directory(error))
            continue;
        fs::directory_iterator files(folder.path(), error);
        if (error)
            continue;
        for (const fs::directory_entry& file : files) {
            if (!file.is_regular_file(error) || file.path().extension() != ".tgdata")
                continue;
            SheetFile sheet;
            sheet.folder = folder.path().filename().string();
            sheet.name = file.path().stem().string();
            bool screen = sheet.folder.starts_with("screen_");
            sheet.pictureName = screen ? "" : sheet.name;
            sheet.highQuality = screen;
            sheets.push_back(std::move(sheet));
        }
    }
    std::sort(sheets.begin(), sheets.end(), [](const SheetFile& a, const SheetFile& b) {
        return a.folder != b.folder ? a.folder < b.folder : a.name < b.name;
    });
    return sheets;
}

std::vector<SheetPage> layOutPages(const std::vector<size_t>& picturesPerSheet, int columns, int rows) {
    std::vector<SheetPage> pages;
    size_t perPage = static_cast<size_t>(std::max(columns, 1)) * static_cast<size_t>(std::max(rows, 1));
    for (size_t sheet = 0; sheet < picturesPerSheet.size(); ++sheet) {
        size_t total = picturesPerSheet[sheet];
        size_t first = 0;
        do {
            size_t count = std::min(perPage, total - first);
            pages.push_back({sheet, first, count});
            first += count;
        } while (first < total);
    }
    return pages;
}
