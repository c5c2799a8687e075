// Test helpers for gfxcut: a small 8-bit BMP writer, files in memory, and an unpacker of screen bytes.
#pragma once

#include "converter_state.h"
#include "packing.h"
#include "screen_mode.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

inline void put16(Bytes& bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = static_cast<unsigned char>(value);
    bytes[at + 1] = static_cast<unsigned char>(value >> 8);
}

inline void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    put16(bytes, at, value);
    put16(bytes, at + 2, value >> 16);
}

// An uncompressed 8-bit BMP with a grey 256-entry palette. pixels holds width x height bytes, top row
// first; the file stores them bottom row first, or top row first with a negative height when topDown.
inline Bytes makeBmp(int width, int height, const Bytes& pixels, bool topDown = false) {
    const std::size_t pixelOffset = 14 + 40 + 256 * 4;
    const std::size_t stride = static_cast<std::size_t>((width + 3) & ~3);
    Bytes file(pixelOffset + stride * static_cast<std::size_t>(height), 0);
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 2, static_cast<std::uint32_t>(file.size()));
    put32(file, 10, static_cast<std::uint32_t>(pixelOffset));
    put32(file, 14, 40);
    put32(file, 18, static_cast<std::uint32_t>(width));
    put32(file, 22, static_cast<std::uint32_t>(topDown ? -height : height));
    put16(file, 26, 1);
    put16(file, 28, 8);
    put32(file, 34, static_cast<std::uint32_t>(stride * static_cast<std::size_t>(height)));
    put32(file, 46, 256);
    for (std::uint32_t i = 0; i < 256; ++i) {
        put32(file, 54 + 4 * i, i * 0x010101u);
    }
    for (int row = 0; row < height; ++row) {
        std::size_t storedRow = static_cast<std::size_t>(topDown ? row : height - 1 - row);
        for (int x = 0; x < width; ++x) {
            file[pixelOffset + storedRow * stride + static_cast<std::size_t>(x)] =
                pixels[static_cast<std::size_t>(row * width + x)];
        }
    }
    return file;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// A temporary file holding bytes, positioned at its start.
inline FilePtr fileWith(const void* data, std::size_t size) {
    FilePtr file(std::tmpfile());
    if (size > 0) {
        std::fwrite(data, 1, size, file.get());
    }
    std::rewind(file.get());
    return file;
}
inline FilePtr fileWith(const Bytes& bytes) {
    return fileWith(bytes.data(), bytes.size());
}
inline FilePtr fileWith(const std::string& text) {
    return fileWith(text.data(), text.size());
}

// A fresh converter, zero-filled as at the start of a run.
inline std::unique_ptr<Converter> freshConverter() {
    return std::make_unique<Converter>();
}

// Unpacks one screen byte into its pixels, straight from the bit layout of each mode: for output bits 7
// down to 0, the pixel and the bit of that pixel stored there.
inline std::vector<int> unpackByte(int mode, unsigned char byte) {
    struct Place {
        int pixel, bit;
    };
    static const Place layouts[3][8] = {
        {{0, 0}, {1, 0}, {0, 2}, {1, 2}, {0, 1}, {1, 1}, {0, 3}, {1, 3}},
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}},
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}},
    };
    static const int pixelsPerByte[3] = {2, 4, 8};
    std::vector<int> pixels(static_cast<std::size_t>(pixelsPerByte[mode]), 0);
    for (int k = 0; k < 8; ++k) {
        const Place& place = layouts[mode][k];
        if (byte & (0x80 >> k)) {
            pixels[static_cast<std::size_t>(place.pixel)] |= 1 << place.bit;
        }
    }
    return pixels;
}
