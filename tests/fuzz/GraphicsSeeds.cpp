// Writes a seed corpus for the graphics fuzzers: small real PNG files (opaque, transparent,
// one cut short) and .fnt files (complete, with kerning, with broken lines).
#include "SeedFolder.h"

#include "engine/Image.h"
#include "engine/Log.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A failed open sets the stream's fail state, so the test at the end reports it without a check of
// its own.
bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

engine::Image picture(int width, int height, uint8_t alpha) {
    engine::Image image;
    image.width = width;
    image.height = height;
    // Four bytes a pixel, with alpha in every fourth: a 4 by 3 picture takes 48 bytes. The colour
    // bytes step by 7 and wrap at 256, so byte 37 holds 259 - 256 = 3.
    image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < image.rgba.size(); ++i)
        image.rgba[i] = (i % 4 == 3) ? alpha : static_cast<uint8_t>(i * 7);
    return image;
}

} // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    const char* given = seedFolder(argc, argv, exitCode);
    if (!given)
        return exitCode;
    const std::string folder = given;

    bool ok = engine::savePng(folder + "/opaque.png", picture(4, 3, 255)) &&
              engine::savePng(folder + "/alpha.png", picture(7, 5, 100));
    std::ifstream in(folder + "/alpha.png", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Half of alpha.png keeps the start of a real PNG and loses its end. The ok in front skips
    // this once an earlier write has failed.
    ok = ok && writeFile(folder + "/truncated.png", bytes.substr(0, bytes.size() / 2));
    const std::string font =
        "info face=\"Seed\" size=18 padding=0,0,0,0 spacing=1,1\n"
        "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1 packed=0\n"
        "page id=0 file=\"seed_0.png\"\n"
        "chars count=3\n"
        "char id=65 x=0 y=0 width=9 height=14 xoffset=0 yoffset=2 xadvance=10 page=0 chnl=15\n"
        "char id=86 x=10 y=0 width=10 height=14 xoffset=0 yoffset=2 xadvance=11 page=0 chnl=15\n"
        "char id=32 x=0 y=20 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\n";
    // The broken font keeps 138 of 414 characters, which cuts inside the quoted file name of the
    // page line. The faulty char text therefore continues that line instead of starting its own.
    ok = ok && writeFile(folder + "/font.fnt", font) &&
         writeFile(folder + "/kerning.fnt",
                   font + "kernings count=1\nkerning first=65 second=86 amount=-2\nAV A\n") &&
         writeFile(folder + "/broken.fnt", font.substr(0, font.size() / 3) + "char id=\"66 xadvance=\n");
    return ok ? 0 : 1;
}
