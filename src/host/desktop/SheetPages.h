// What the sheet viewer shows, worked out before anything is drawn: the sheets found in an asset
// root, and the pages that lay their pictures out in a grid, one sheet at a time.
#pragma once

#include <string>
#include <vector>

struct SheetFile {
    std::string folder;         // "ui", "screen_menu", "l1"
    std::string name;           // the definition file's base name: images/<folder>/<name>.tgdata
    std::string pictureName;    // the name in the picture's file name: "" for a screen folder's sheet
    bool hasDefinition = false; // false: a whole picture (a screen or a background), no .tgdata
};

// Every sheet under root/images, sorted by folder then name: each <folder>/<name>.tgdata, and
// in folders without one, each picture named by the sheet path rule ("bg_1x.png" is the sheet
// "bg", "ipad.png" the folder's own).
std::vector<SheetFile> findSheets(const std::string& root);

struct SheetPage {
    size_t sheet = 0; // index into the sheet list
    size_t first = 0; // first picture of the sheet on this page
    size_t count = 0; // pictures on this page
};

// Splits each sheet's pictures into pages of at most columns x rows; a sheet without pictures
// still gets one (empty) page so that it can be seen to be empty.
std::vector<SheetPage> layOutPages(const std::vector<size_t>& picturesPerSheet, int columns, int rows);
