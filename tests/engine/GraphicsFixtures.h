// Helpers for the graphics tests: a temporary asset folder with real PNG pictures written
// through libpng and hand-written .fnt files.
#pragma once

#include "engine/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_graphics {

// A fresh folder under the system temp folder, removed at the end of the test.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fenceline-gfx-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()))
            _path = buffer.data();
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    const std::string& path() const { return _path; }
    std::string file(const std::string& name) const { return _path + "/" + name; }

    void write(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A width × height PNG filled with one colour, top-left pixel marked so orientation shows.
    void writePng(const std::string& name, int width, int height, uint8_t r, uint8_t g, uint8_t b,
                  uint8_t a = 255) const {
        engine::Image image;
        image.width = width;
        image.height = height;
        image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        for (size_t i = 0; i < image.rgba.size(); i += 4) {
            image.rgba[i] = r;
            image.rgba[i + 1] = g;
            image.rgba[i + 2] = b;
            image.rgba[i + 3] = a;
        }
        image.rgba[0] = 1;
        image.rgba[1] = 2;
        image.rgba[2] = 3;
        std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
        ASSERT_TRUE(engine::savePng(file(name), image));
    }

private:
    std::string _path;
};

// A small bitmap font: a 64 × 64 page, 'A' (advance 10), 'B' (advance 12), 'V' (advance 11),
// space (advance 5), line height 20, base 16, and kerning A→V of −2.
inline const char* kTestFnt =
    "info face=\"Test Sans\" size=18 bold=0 italic=0 charset=\"\" unicode=1 "
    "stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n"
    "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1 packed=0\n"
    "page id=0 file=\"test_0.png\"\n"
    "chars count=4\n"
    "char id=65   x=0  y=0  width=9  height=14 xoffset=0 yoffset=2 xadvance=10 page=0 "
    "chnl=15\n"
    "char id=66   x=10 y=0  width=11 height=14 xoffset=1 yoffset=2 xadvance=12 page=0 "
    "chnl=15\n"
    "char id=86   x=22 y=0  width=10 height=14 xoffset=0 yoffset=2 xadvance=11 page=0 "
    "chnl=15\n"
    "char id=32   x=0  y=20 width=0  height=0  xoffset=0 yoffset=0 xadvance=5  page=0 "
    "chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=86 amount=-2\n";

// Two smaller renditions of the test font: at 9 pixels ('A' and 'B' on a 32 × 32 page) and at 6
// ('A' only, on a 16 × 16 page), named by the 18-pixel font's "smaller" lines.
inline const char* kTestFnt9 = "info face=\"Test Sans\" size=9\n"
                               "common lineHeight=10 base=8 scaleW=32 scaleH=32 pages=1\n"
                               "page id=0 file=\"test_9.png\"\n"
                               "char id=65 x=0 y=0 width=5 height=7 xoffset=0 yoffset=1 xadvance=5 page=0\n"
                               "char id=66 x=6 y=0 width=6 height=7 xoffset=0 yoffset=1 xadvance=6 page=0\n";
inline const char* kTestFnt6 = "info face=\"Test Sans\" size=6\n"
                               "common lineHeight=7 base=5 scaleW=16 scaleH=16 pages=1\n"
                               "page id=0 file=\"test_6.png\"\n"
                               "char id=65 x=0 y=0 width=4 height=5 xoffset=0 yoffset=0 xadvance=4 page=0\n";
inline const char* kTestRenditionLines =
    "smaller size=9 file=\"test_9.fnt\"\nsmaller size=6 file=\"test_6.fnt\"\n";

// Writes the test font with its two renditions and their pages into folder/fonts.
inline void writeFontWithRenditions(const TempFolder& folder) {
    folder.write("fonts/test.fnt", std::string(kTestFnt) + kTestRenditionLines);
    folder.writePng("fonts/test_0.png", 64, 64, 255, 255, 255);
    folder.write("fonts/test_9.fnt", kTestFnt9);
    folder.writePng("fonts/test_9.png", 32, 32, 255, 255, 255);
    folder.write("fonts/test_6.fnt", kTestFnt6);
    folder.writePng("fonts/test_6.png", 16, 16, 255, 255, 255);
}

} // namespace testing_graphics
