// gfxcut's speed: reading and packing the largest picture of each mode and cutting 64 KiB out of it,
// against reading the same file's bytes and copying 64 KiB; a colour PNG with pens by colour against
// decoding that PNG alone; and the same run writing a C source against writing the raw bytes.
#include "bench_support.h"
#include "converter_settings.h"
#include "converter_state.h"
#include "firmware_colours.h"
#include "picture.h"
#include "run.h"
#include "source_picture.h"
#include "sources.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

const char* scratchFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// An 8-bit bottom-up picture of random pixels, written to a scratch file; its path.
std::string writePicture(int width, int height) {
    const int offset = 14 + 40 + 256 * 4;
    const int stride = (width + 3) & ~3;
    std::vector<unsigned char> file(static_cast<size_t>(offset + stride * height));
    auto put32 = [&](size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            file[at + i] = static_cast<unsigned char>(value >> (8 * i));
        }
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(file.size()));
    put32(10, offset);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    file[26] = 1;
    file[28] = 8;
    std::mt19937 random(7);
    for (size_t i = offset; i < file.size(); ++i) {
        file[i] = static_cast<unsigned char>(random());
    }
    const std::string path =
        std::string(scratchFolder()) + "/cpctiles-bench-" + std::to_string(width) + ".bmp";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size()) {
        std::abort();
    }
    std::fclose(out);
    return path;
}

// Mode 0 packs 2 pixels a byte, mode 1 four, mode 2 eight: each width fills the 256-byte packed rows.
void readPackAndCut(benchmark::State& state) {
    const auto mode = static_cast<std::int32_t>(state.range(0));
    const int width = 512 << mode;
    const std::string path = writePicture(width, packedPictureRows);
    auto converter = std::make_unique<Converter>();
    ConverterSettings settings;
    settings.mode = mode;
    settings.sourcePath = path.c_str();
    settings.targetPath = "/dev/null";
    // 64 units of 2 bytes across, 256 units of 2 lines down: one block of 128 x 512 = 65536 bytes.
    static char script[] = "0 0 64 256 1 1\n";

    std::vector<unsigned char> fileBytes(static_cast<size_t>(14 + 40 + 1024 + width * packedPictureRows));
    std::vector<unsigned char> copied(outputBufferSize);
    measureAgainst(
        state,
        [&] {
            std::FILE* file = std::fopen(path.c_str(), "rb");
            const size_t got = std::fread(fileBytes.data(), 1, fileBytes.size(), file);
            std::fclose(file);
            std::memcpy(copied.data(), fileBytes.data() + (got - outputBufferSize), outputBufferSize);
            benchmark::DoNotOptimize(copied.data());
        },
        [&] {
            // The program's run: settings, table, source, script, target (here /dev/null).
            std::FILE* input = fmemopen(script, std::strlen(script), "r");
            const std::string failure = runConverter(*converter, settings, input).line;
            std::fclose(input);
            if (!failure.empty() || converter->outputPosition != outputBufferSize) {
                state.SkipWithError("the picture or the script was refused");
            }
            benchmark::DoNotOptimize(converter->outputBuffer);
        });
    state.SetLabel("mode " + std::to_string(mode) + ", " + std::to_string(width) + " x 1024");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fileBytes.size()));
    std::remove(path.c_str());
}

// A colour PNG as an artist's picture might be: runs of the 16 pens' colours, one pixel in 32 an
// anti-aliased colour off any pen. Returns its path.
std::string writeColourPng(int width, int height, const std::int32_t* pens) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 3));
    std::mt19937 random(11);
    std::uint32_t colour = 0;
    for (size_t i = 0; i < pixels.size() / 3; ++i) {
        if (random() % 6 == 0) {
            colour = firmwareColour(pens[random() % 16]);
        }
        std::uint32_t pixel = colour;
        if (random() % 32 == 0) {
            pixel ^= static_cast<std::uint32_t>(random()) & 0x3F3F3Fu;
        }
        pixels[3 * i] = static_cast<unsigned char>(pixel >> 16);
        pixels[3 * i + 1] = static_cast<unsigned char>(pixel >> 8);
        pixels[3 * i + 2] = static_cast<unsigned char>(pixel);
    }
    const std::string path = std::string(scratchFolder()) + "/cpctiles-bench-colour.png";
    if (stbi_write_png(path.c_str(), width, height, 3, pixels.data(), width * 3) == 0) {
        std::abort();
    }
    return path;
}

// Mode 0's largest picture as a 24-bit PNG, read with -p: the whole run against decoding the PNG alone.
void pngWithPens(benchmark::State& state) {
    const std::int32_t pens[16] = {0, 1, 2, 3, 4, 5, 6, 9, 11, 13, 15, 18, 20, 24, 25, 26};
    const std::string path = writeColourPng(512, packedPictureRows, pens);
    auto converter = std::make_unique<Converter>();
    ConverterSettings settings;
    settings.mode = 0;
    settings.penCount = 16;
    std::memcpy(settings.penColours, pens, sizeof pens);
    settings.penList = "0,1,2,3,4,5,6,9,11,13,15,18,20,24,25,26";
    settings.sourcePath = path.c_str();
    settings.targetPath = "/dev/null";
    static char script[] = "0 0 64 256 1 1\n";

    std::vector<std::uint8_t> fileBytes(static_cast<size_t>(maximumSourceBytes));
    measureAgainst(
        state,
        [&] {
            // Read the file and decode it, as the run must at the least.
            std::FILE* file = std::fopen(path.c_str(), "rb");
            const size_t got = std::fread(fileBytes.data(), 1, fileBytes.size(), file);
            std::fclose(file);
            Picture picture;
            std::string reason;
            if (!decodePicture(fileBytes.data(), got, picture, reason)) {
                state.SkipWithError(reason.c_str());
            }
            benchmark::DoNotOptimize(picture.colours.data());
        },
        [&] {
            std::FILE* input = fmemopen(script, std::strlen(script), "r");
            const std::string failure = runConverter(*converter, settings, input).line;
            std::fclose(input);
            if (!failure.empty() || converter->outputPosition != outputBufferSize) {
                state.SkipWithError("the picture or the script was refused");
            }
            benchmark::DoNotOptimize(converter->outputBuffer);
        });
    state.SetLabel("mode 0, 512 x 1024 colour PNG of " + std::to_string(std::filesystem::file_size(path)) +
                   " bytes, 16 pens");
    std::remove(path.c_str());
}

// The largest output, 64 KiB in one command, written as a C source (-f c) against the same run writing
// the raw bytes, both to a scratch file.
void writeCSource(benchmark::State& state) {
    const std::string path = writePicture(512, packedPictureRows);
    const std::string target = std::string(scratchFolder()) + "/cpctiles-bench-target";
    auto converter = std::make_unique<Converter>();
    ConverterSettings raw;
    raw.sourcePath = path.c_str();
    raw.targetPath = target.c_str();
    ConverterSettings source = raw;
    source.format = OutputFormat::c;
    static char script[] = "0 0 64 256 1 1 tiles\n";
    auto run = [&](const ConverterSettings& settings) {
        std::FILE* input = fmemopen(script, std::strlen(script), "r");
        const std::string failure = runConverter(*converter, settings, input).line;
        std::fclose(input);
        if (!failure.empty() || converter->outputPosition != outputBufferSize) {
            state.SkipWithError("the picture or the script was refused");
        }
    };
    measureAgainst(
        state, [&] { run(raw); }, [&] { run(source); });
    state.SetLabel("mode 0, 65536 bytes");
    std::remove(path.c_str());
    std::remove(target.c_str());
}

// The writing step alone, after the same run: the C text made and written against the raw bytes written.
void writeCSourceAlone(benchmark::State& state) {
    const std::string path = writePicture(512, packedPictureRows);
    const std::string target = std::string(scratchFolder()) + "/cpctiles-bench-target";
    auto converter = std::make_unique<Converter>();
    ConverterSettings settings;
    settings.sourcePath = path.c_str();
    settings.targetPath = target.c_str();
    static char script[] = "0 0 64 256 1 1 tiles\n";
    std::FILE* input = fmemopen(script, std::strlen(script), "r");
    if (!runConverter(*converter, settings, input).line.empty()) {
        state.SkipWithError("the picture or the script was refused");
    }
    std::fclose(input);
    settings.format = OutputFormat::c;
    const std::string rawTarget = target + ".raw";
    // Each to a file of its own, so that neither pays for emptying the other's larger content.
    auto writeFile = [&](const std::string& name, const void* bytes, std::size_t size) {
        std::FILE* file = std::fopen(name.c_str(), "wb");
        std::fwrite(bytes, 1, size, file);
        std::fclose(file);
    };
    measureAgainst(
        state, [&] { writeFile(rawTarget, converter->outputBuffer, outputBufferSize); },
        [&] {
            std::string text;
            text.reserve(outputBufferSize * 6 + 4096);
            writeSource(*converter, settings, 0, false, text);
            writeFile(target, text.data(), text.size());
        });
    state.SetLabel("65536 bytes");
    std::remove(path.c_str());
    std::remove(target.c_str());
    std::remove(rawTarget.c_str());
}

} // namespace

BENCHMARK(pngWithPens)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(writeCSourceAlone)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(writeCSource)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(readPackAndCut)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
