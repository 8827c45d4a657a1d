// Synthesis is plain arithmetic on a name hash (no clock, no global random state), so every
// build writes the same bytes. Envelopes start and end at silence so nothing clicks.
#include "SoundWriter.h"

#include <lame/lame.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>

namespace assetpack {
namespace {

// A package path is turned into mono 16-bit samples and written as MP3 or WAV. The hash of the
// path picks the pitch, chord and noise colour, while words found in the path choose between tune,
// noise burst and gliding tone. writeSound synthesizes first and then picks the encoder by the
// extension. Failures come back as false, and no state is kept between calls.
uint32_t hashName(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

bool contains(std::string_view s, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words)
        if (s.find(w) != std::string_view::npos)
            return true;
    return false;
}

int16_t toSample(double v) {
    // Full scale is 30000, a little under the 16-bit limit, and the clamp keeps louder input from
    // overflowing: 0.5 gives 15000, 1.7 gives 30000.
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 30000.0));
}

std::vector<int16_t> music(uint32_t h) {
    // A looping arpeggio over a major or minor triad, four notes a second.
    const double root = 196.0 * std::pow(2.0, static_cast<double>(h % 7) / 12.0);
    // The entries are semitones above the root; one bit of the hash chooses the chord.
    const std::array<int, 4> steps =
        (h & 8u) ? std::array<int, 4>{0, 4, 7, 12} : std::array<int, 4>{0, 3, 7, 10};
    const int n = static_cast<int>(kMusicSeconds * kSampleRate);
    // Integer division gives 5512 samples a note, so the 66150 samples hold twelve notes, three
    // rounds of the pattern, and six samples more.
    const int noteLength = kSampleRate / 4;
    std::vector<int16_t> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int note = (i / noteLength) % 4;
        const double f = root * std::pow(2.0, steps[static_cast<size_t>(note)] / 12.0);
        const double t = static_cast<double>(i) / kSampleRate;
        const double local = static_cast<double>(i % noteLength) / noteLength;
        // Each note rises over its first fortieth and then fades towards zero, which hides the
        // jump in the wave when the frequency changes.
        const double envelope = std::min(1.0, local * 40.0) * (1.0 - local) * 0.5;
        const double tone =
            std::sin(2 * std::numbers::pi * f * t) + 0.3 * std::sin(4 * std::numbers::pi * f * t);
        // The tone stays within 1.3 and the envelope within 0.5, so the peak is below 0.39 and the
        // clamp does not bite.
        out[static_cast<size_t>(i)] = toSample(tone * envelope * 0.6);
    }
    return out;
}

std::vector<int16_t> effect(std::string_view name, uint32_t h) {
    const int n = static_cast<int>(kEffectSeconds * kSampleRate);
    std::vector<int16_t> out(static_cast<size_t>(n));
    // The words are searched in the whole path, and the first matching kind wins: noise before a
    // rising tone, rising before falling.
    const bool noisy =
        contains(name, {"explosion", "hit", "impact", "fall", "squish", "goop", "fart", "spray", "death",
                        "brute", "destroyed", "hammer", "ratchet", "whoosh", "remove"});
    const bool rising = contains(name, {"powerup", "unlock", "ready", "complete", "coin", "buy", "place"});
    const bool falling = contains(name, {"not_enough", "game_over", "die", "moan"});
    const double base = 260.0 + static_cast<double>(h % 600);
    uint32_t noise = h | 1u;
    double phase = 0;
    double lowPassed = 0;
    for (int i = 0; i < n; ++i) {
        const double local = static_cast<double>(i) / n;
        const double envelope = std::min(1.0, local * 50.0) * std::pow(1.0 - local, 2.0);
        double v;
        if (noisy) {
            noise = noise * 1664525u + 1013904223u;
            const double white = static_cast<double>(noise >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
            // A one-pole low-pass whose cut-off comes from the name gives each burst its colour.
            const double k = 0.05 + static_cast<double>(h % 50) / 100.0;
            // k lies between 0.05 and 0.54; a small k follows the noise slowly and sounds duller.
            lowPassed += k * (white - lowPassed);
            v = lowPassed * 1.5;
        } else {
            const double glide = rising ? 1.0 + local : (falling ? 1.0 - 0.5 * local : 1.0);
            // Phase is summed step by step so that the wave stays continuous while the pitch
            // glides, up to an octave higher or lower.
            phase += 2 * std::numbers::pi * base * glide / kSampleRate;
            v = std::sin(phase) * 0.8;
        }
        out[static_cast<size_t>(i)] = toSample(v * envelope);
    }
    return out;
}

bool writeMp3(const std::vector<int16_t>& pcm, const std::string& file) {
    lame_t lame = lame_init();
    if (!lame)
        return false;
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_in_samplerate(lame, kSampleRate);
    lame_set_out_samplerate(lame, kSampleRate);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, 32);
    lame_set_quality(lame, 5);
    lame_set_bWriteVbrTag(lame, 0); // no Xing frame: every frame is audio
    // The settings above take effect here, so this call must come after them and before encoding.
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    // This is LAME's worst-case size for one encode call: 1.25 bytes a sample plus 7200.
    std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200);
    int bytes = lame_encode_buffer(lame, pcm.data(), nullptr, static_cast<int>(pcm.size()), mp3.data(),
                                   static_cast<int>(mp3.size()));
    if (bytes >= 0) {
        // The encoder holds back samples until it is flushed; without this the end of the sound
        // would be missing. A negative result replaces the count and is tested after the close.
        const int tail = lame_encode_flush(lame, mp3.data() + bytes, static_cast<int>(mp3.size()) - bytes);
        bytes = tail < 0 ? tail : bytes + tail;
    }
    lame_close(lame);
    if (bytes < 0)
        return false;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(mp3.data()), bytes);
    return static_cast<bool>(out);
}

void put32(std::string& s, uint32_t v) {
    // The low byte goes first whatever the host's byte order: 22050, or 0x5622, becomes 22 56 00
    // 00.
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

bool writeWav(const std::vector<int16_t>& pcm, const std::string& file) {
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    std::string header = "RIFF";
    // The RIFF size leaves out its own eight-byte chunk header: 36 more header bytes plus the
    // samples.
    put32(header, 36 + dataBytes);
    header += "WAVEfmt ";
    put32(header, 16);
    put16(header, 1); // PCM
    put16(header, 1); // mono
    put32(header, kSampleRate);
    // Bytes a second, then bytes a frame, then bits a sample; all three must agree with 16-bit
    // mono.
    put32(header, kSampleRate * 2);
    put16(header, 2);
    put16(header, 16);
    header += "data";
    put32(header, dataBytes);
    std::ofstream out(file, std::ios::binary);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    for (int16_t s : pcm) {
        std::string two;
        put16(two, static_cast<uint16_t>(s));
        out.write(two.data(), 2);
    }
    return static_cast<bool>(out);
}

} // namespace

std::vector<int16_t> synthesize(std::string_view packagePath) {
    const uint32_t h = hashName(packagePath);
    return packagePath.find("music_") != std::string_view::npos ? music(h) : effect(packagePath, h);
}

bool writeSound(std::string_view packagePath, const std::string& file) {
    const std::vector<int16_t> pcm = synthesize(packagePath);
    if (packagePath.ends_with(".mp3"))
        return writeMp3(pcm, file);
    if (packagePath.ends_with(".wav"))
        return writeWav(pcm, file);
    std::fprintf(stderr, "assetpack: no writer for the sound format of %.*s\n",
                 static_cast<int>(packagePath.size()), packagePath.data());
    return false;
}

} // namespace assetpack
