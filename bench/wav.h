// A minimal WAV writer (16-bit PCM, mono), so a person can listen to any
// rendered effect.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

// Writes mono 16-bit samples as a 44-byte header followed by the data, splitting each number into
// bytes low end first, so the file comes out the same whatever the host's byte order.
inline bool write_wav(const std::string& path, const std::vector<std::int16_t>& samples, std::uint32_t rate) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    auto u32 = [&](std::uint32_t v) {
        const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
        out.write(b, 4);
    };
    auto u16 = [&](std::uint16_t v) {
        const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
        out.write(b, 2);
    };
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // Counts the bytes after this field: the 44-byte header less its first 8, plus the data; 100
    // samples give 236.
    u32(36 + data_bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(data_bytes);
    for (const std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
    return static_cast<bool>(out);
}

}  // namespace bench
