// Sheet discovery on disk and the paging of their pictures.
#include "host/desktop/SheetPages.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The endings the sheet path rule gives picture files, longest first so "ipad_2x" wins over "2x".
constexpr std::string_view kPictureSuffixes[] = {"ipad_2x", "2x5", "ipad", "1x", "2x", "4x"};

// The sheet name in a picture's file stem, or nothing when the stem does not follow the rule.
std::optional<std::string> sheetNameOfPicture(std::string_view stem) {
    for (std::string_view suffix : kPictureSuffixes) {
        // A stem that is nothing but a suffix names the folder's own sheet, so the result is an
        // empty string, which callers must tell apart from nullopt, the answer for a stem that
        // breaks the rule.
        if (stem == suffix)
            return std::string();
        // At least one character must stand before the underscore: "bg_2x" gives "bg", while "_2x"
        // matches nothing. The length test also keeps the index of the underscore in range.
        if (stem.size() > suffix.size() + 1 && stem.ends_with(suffix) &&
            stem[stem.size() - suffix.size() - 1] == '_')
            return std::string(stem.substr(0, stem.size() - suffix.size() - 1));
    }
    return std::nullopt;
}

} // namespace

std::vector<SheetFile> findSheets(const std::string& root) {
    std::vector<SheetFile> sheets;
    std::error_code error;
    // The error_code overload makes a missing images folder an empty list instead of an exception.
    fs::directory_iterator folders(fs::path(root) / "images", error);
    if (error)
        return sheets;
    for (const fs::directory_entry& folder : folders) {
        if (!folder.is_directory(error))
            continue;
        std::string folderName = folder.path().filename().string();
        bool screen = folderName.starts_with("screen_");
        // Sets, because one sheet can have several pictures: "bg_1x.png" and "bg_2x.png" both
        // insert "bg" and give one entry.
        std::set<std::string> definitions;
        std::set<std::string> pictures;
        fs::directory_iterator files(folder.path(), error);
        if (error)
            continue;
        for (const fs::directory_entry& file : files) {
            if (!file.is_regular_file(error))
                continue;
            std::string stem = file.path().stem().string();
            if (file.path().extension() == ".tgdata")
                definitions.insert(stem);
            else if (file.path().extension() == ".png")
                if (auto name = sheetNameOfPicture(stem))
                    pictures.insert(*name);
        }
        for (const std::string& name : definitions)
            sheets.push_back({folderName, name, screen ? "" : name, true});
        // A single definition in a folder is enough to leave its undefined pictures out of the
        // list.
        if (definitions.empty()) {
            for (const std::string& name : pictures)
                sheets.push_back({folderName, name, name, false});
        }
    }
    // Directory iteration has no specified order, so sorting is what makes the page order
    // repeatable.
    std::sort(sheets.begin(), sheets.end(), [](const SheetFile& a, const SheetFile& b) {
        return a.folder != b.folder ? a.folder < b.folder : a.name < b.name;
    });
    return sheets;
}

std::vector<SheetPage> layOutPages(const std::vector<size_t>& picturesPerSheet, int columns, int rows) {
    std::vector<SheetPage> pages;
    // Columns and rows below 1 count as 1, so perPage is never zero and the loop below always
    // advances.
    size_t perPage = static_cast<size_t>(std::max(columns, 1)) * static_cast<size_t>(std::max(rows, 1));
    for (size_t sheet = 0; sheet < picturesPerSheet.size(); ++sheet) {
        size_t total = picturesPerSheet[sheet];
        size_t first = 0;
        // With 6 columns and 3 rows, 40 pictures give pages of 18, 18 and 4, starting at 0, 18 and
        // 36. The test comes last so that a total of 0 still passes through once.
        do {
            size_t count = std::min(perPage, total - first);
            pages.push_back({sheet, first, count});
            first += count;
        } while (first < total);
    }
    return pages;
}
