// ZX0 (format version 2, forward direction): our compressor and our decoder of its streams.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One compressed stream and its in-place margin: when the stream is decompressed into the buffer that
// holds it, its last byte must lie at least `delta` bytes beyond the last byte of the output.
struct Zx0Stream {
    std::vector<unsigned char> bytes;
    std::size_t delta = 0;
};

// Compresses `size` bytes (up to 16 MiB, what our decoder takes; the parse needs about 600 bytes of memory
// for each) into the shortest stream it finds: its parse is optimal over the offsets it follows (see
// docs/formats.md, "How the compressor parses"). No stream can hold nothing: for size 0 it
// returns an empty `bytes` and delta 0 (callers write an empty file).
Zx0Stream compressZx0(const unsigned char* data, std::size_t size);

// Decodes one whole stream into `output` (replacing what it held). Never reads or writes out of bounds;
// false with a reason when the stream is broken (cut short, an offset before the start, bytes after its
// end marker, an output beyond 16 MiB).
bool decompressZx0(const unsigned char* stream, std::size_t size, std::vector<unsigned char>& output,
                   std::string& reason);
