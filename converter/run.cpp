// The order of a gfxcut run: settings, source, script, then the outputs written.
#include "run.h"
#include "block_copies.h"
#include "palette_choice.h"
#include "check_settings.h"
#include "compression.h"
#include "cutscript.h"
#include "file_identity.h"
#include "format_text.h"
#include "packing.h"
#include "preview.h"
#include "screen.h"
#include "screen_run.h"
#include "source_picture.h"
#include "sources.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>

namespace {

// Why a file could not be opened, in a few words.
std::string openFailure(const char* path, int error) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        return "it is a folder";
    }
    switch (error) {
    case ENOENT: {
        std::filesystem::path folder = std::filesystem::path(path).parent_path();
        if (!folder.empty() && !std::filesystem::is_directory(folder, ignored)) {
            return "its folder " + folder.string() + " is not there";
        }
        return "not found";
    }
    case EACCES:
    case EPERM:
        return "no permission";
    default:
        return std::strerror(error);
    }
}

// One file the run writes: opened for appending first, so that a file that cannot be created is found
// before any output is written, and removed again if the run stops and the file was new.
struct OutputFile {
    const char* path = nullptr;
    bool existed = false;
    std::FILE* file = nullptr;
};

bool openOutput(OutputFile& output, const char* path) {
    std::error_code ignored;
    output.path = path;
    output.existed = std::filesystem::exists(path, ignored);
    output.file = std::fopen(path, "ab");
    return output.file != nullptr;
}

void abandonOutput(OutputFile& output) {
    if (output.file != nullptr) {
        std::fclose(output.file);
        output.file = nullptr;
        if (!output.existed) {
            std::remove(output.path);
        }
    }
}

// Replaces (or, when appending, extends) the file's content with size bytes and closes it. Returns
// "create" when the file cannot be emptied, "write" when the bytes do not all reach it, or nullptr.
const char* writeOutput(OutputFile& output, const void* bytes, std::size_t size, bool append) {
    if (!append) {
        output.file = std::freopen(output.path, "wb", output.file);
        if (output.file == nullptr) {
            return "create";
        }
    }
    // An empty output writes no byte: fwrite may not be given the null pointer an empty buffer has.
    bool written = size == 0 || std::fwrite(bytes, 1, size, output.file) == size;
    // Flush first: some C runtimes report a failed final flush only here, not from fclose.
    written = std::fflush(output.file) == 0 && written;
    written = std::fclose(output.file) == 0 && written;
    output.file = nullptr;
    return written ? nullptr : "write";
}

// The whole content of a file, or empty when it cannot be read.
std::string fileText(const char* path) {
    std::string text;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return text;
    }
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
    }
    std::fclose(file);
    return text;
}

// The line that refuses to write the file at path over one of the run's inputs or other outputs, or empty.
std::string overwriteFault(const ConverterSettings& settings, std::FILE* script) {
    struct Output {
        const char* path;
        const char* what;
    };
    const Output outputs[] = {{settings.targetPath, "target"},
                              {settings.listingPath, "listing"},
                              {settings.previewPath, "preview"},
                              {settings.indexPath, "index"}};
    for (std::size_t k = 0; k < std::size(outputs); ++k) {
        const Output& output = outputs[k];
        if (output.path == nullptr) {
            continue;
        }
        if (sameFile(output.path, settings.sourcePath)) {
            return formatText("%s %s is the source picture: not written over", output.what, output.path);
        }
        if (scriptIsFile(script, output.path)) {
            return formatText("%s %s is the script: not written over", output.what, output.path);
        }
        for (std::size_t j = 0; j < k; ++j) {
            if (outputs[j].path != nullptr && sameFile(output.path, outputs[j].path)) {
                return formatText("%s %s is the %s: not written over", output.what, output.path,
                                  outputs[j].what);
            }
        }
    }
    return {};
}

} // namespace

RunFailure runConverter(Converter& converter, const ConverterSettings& given, std::FILE* script) {
    converter.warnings.clear();
    converter.cuts.clear();
    converter.outputPosition = 0;
    std::string failure = checkSettings(given);
    if (!failure.empty()) {
        return {failure, {}};
    }
    // -p auto fills the pens' colours once the source is read; from then on the run is the same as -p.
    ConverterSettings settings = given;
    buildPackTable(converter, settings.mode);
    if (settings.transparentPen >= 0) {
        buildMaskTables(converter, settings.mode, settings.transparentPen);
    }

    std::error_code ignored;
    // A folder opens for reading on some systems: tell it apart before the reader fails on it.
    std::FILE* source = std::filesystem::is_directory(settings.sourcePath, ignored)
                            ? nullptr
                            : std::fopen(settings.sourcePath, "rb");
    if (source == nullptr) {
        return {"cannot open source", formatText("cannot open source %s: %s", settings.sourcePath,
                                                 openFailure(settings.sourcePath, errno).c_str())};
    }
    failure = overwriteFault(settings, script);
    if (!failure.empty()) {
        std::fclose(source);
        return {failure, {}};
    }
    if (settings.autoPalette) {
        failure = chooseSourcePalette(settings, converter.warnings);
        if (!failure.empty()) {
            std::fclose(source);
            return {failure, {}};
        }
    }
    std::setvbuf(source, converter.sourceBuffer, _IOFBF, sizeof converter.sourceBuffer);
    failure = readSourcePicture(converter, settings, source);
    std::fclose(source);
    if (!failure.empty()) {
        return {failure, {}};
    }
    // A loading screen is the picture itself, complete before the target is opened; no script is read.
    const bool screen = settings.format == OutputFormat::scr;
    const bool binary = settings.format == OutputFormat::bin || screen;
    if (screen) {
        failure = buildLoadingScreen(converter, settings);
        if (!failure.empty()) {
            return {failure, {}};
        }
    }
    unsigned char header[amsdosHeaderBytes];
    if (settings.amsdosHeader) {
        failure = buildTargetHeader(converter, settings, header);
        if (!failure.empty()) {
            return {failure, {}};
        }
    }

    // Open the target before the script is read, but do not empty it yet: a fault in the script must
    // leave an existing target as it was.
    OutputFile target;
    if (!openOutput(target, settings.targetPath)) {
        return {"cannot create target", formatText("cannot create target %s: %s", settings.targetPath,
                                                   openFailure(settings.targetPath, errno).c_str())};
    }
    OutputFile listing;
    OutputFile preview;
    OutputFile index;
    auto abandon = [&](const std::string& line, const std::string& detail = {}) {
        abandonOutput(target);
        abandonOutput(listing);
        abandonOutput(preview);
        abandonOutput(index);
        return RunFailure{line, detail};
    };
    // Before anything is read from the target's end: what it holds now, for -a.
    std::int32_t earlierBytes = 0;
    std::string earlierText;
    if (settings.appendOutput && target.existed) {
        if (binary) {
            auto size = std::filesystem::file_size(settings.targetPath, ignored);
            earlierBytes =
                ignored ? 0 : static_cast<std::int32_t>(std::min<std::uintmax_t>(size, 0x7FFFFFFF));
        } else {
            earlierText = fileText(settings.targetPath);
            earlierBytes = earlierOutputBytes(earlierText);
            // The palette is written once, by the first run: a later list must be the same.
            const std::string earlierList = earlierPaletteList(settings, earlierText);
            if (settings.penCount > 0 && !earlierList.empty() && earlierList != penListText(settings)) {
                return abandon(formatText("pen list %s differs from %s, the palette target %s already holds",
                                          penListText(settings).c_str(), earlierList.c_str(),
                                          settings.targetPath));
            }
        }
    }
    failure = screen ? std::string() : runCutScript(converter, settings, script);
    if (!failure.empty()) {
        return abandon(failure);
    }
    // A script typed at the terminal with no command in it: most likely the "<" before the script was
    // forgotten and the target names the script. Keep it.
    if (!screen && converter.scriptCommands == 0 && fromTerminal(script)) {
        return abandon(
            formatText("no cut command came from the terminal: %s is left as it was", settings.targetPath),
            formatText("give the script on standard input: gfxcut [options] %s %s < script.cut, or through a "
                       "pipe",
                       settings.sourcePath, settings.targetPath));
    }
    failure = makeBlockCopies(converter, settings);
    if (!failure.empty()) {
        return abandon(failure);
    }
    if (settings.format != OutputFormat::bin || settings.listingPath != nullptr) {
        failure = nameCuts(converter, settings, earlierText);
        if (!failure.empty()) {
            return abandon(failure);
        }
    }
    compressOutput(converter, settings);
    // A compressed binary target's offsets count in its own run's stream, which is decompressed alone.
    if (binary && settings.compression != Compression::none) {
        earlierBytes = 0;
    }
    const bool palette = settings.penCount > 0;
    std::string sourceText;
    if (!binary) {
        sourceText.reserve(static_cast<std::size_t>(converter.outputPosition) * 6 + 4096);
        writeSource(converter, settings, earlierBytes, palette && !earlierHasPalette(settings, earlierText),
                    sourceText);
    }
    std::string listingText;
    if (settings.listingPath != nullptr) {
        writeManifest(converter, settings, earlierBytes, palette, listingText);
        if (!openOutput(listing, settings.listingPath)) {
            std::string detail = openFailure(settings.listingPath, errno);
            return abandon(formatText("cannot create listing %s", settings.listingPath),
                           formatText("cannot create listing %s: %s", settings.listingPath, detail.c_str()));
        }
    }
    std::vector<unsigned char> png;
    if (settings.previewPath != nullptr) {
        PreviewPicture picture;
        failure = drawPreview(converter, settings, picture);
        if (failure.empty()) {
            failure = encodePreview(picture, settings, png);
        }
        if (!failure.empty()) {
            return abandon(failure);
        }
        if (!openOutput(preview, settings.previewPath)) {
            std::string detail = openFailure(settings.previewPath, errno);
            return abandon(formatText("cannot create preview %s", settings.previewPath),
                           formatText("cannot create preview %s: %s", settings.previewPath, detail.c_str()));
        }
    }

    // -u or -U with a raw target: every cut's index, one after another.
    std::vector<unsigned char> indexBytes;
    if (settings.indexPath != nullptr) {
        for (const CutRecord& cut : converter.cuts) {
            indexBytes.insert(indexBytes.end(), cut.index.begin(), cut.index.end());
        }
        if (!openOutput(index, settings.indexPath)) {
            std::string detail = openFailure(settings.indexPath, errno);
            return abandon(formatText("cannot create index %s", settings.indexPath),
                           formatText("cannot create index %s: %s", settings.indexPath, detail.c_str()));
        }
    }

    std::vector<unsigned char> headed; // -H: the header, then the screen
    const void* bytes = sourceText.data();
    std::size_t size = sourceText.size();
    if (binary && settings.compression != Compression::none) {
        bytes = converter.targetStream.data();
        size = converter.targetStream.size();
    } else if (settings.amsdosHeader) {
        headed.assign(header, header + amsdosHeaderBytes);
        headed.insert(headed.end(), converter.outputBuffer,
                      converter.outputBuffer + converter.outputPosition);
        bytes = headed.data();
        size = headed.size();
    } else if (binary) {
        bytes = converter.outputBuffer;
        size = static_cast<std::size_t>(converter.outputPosition);
    }
    const char* fault = writeOutput(target, bytes, size, settings.appendOutput);
    if (fault != nullptr) {
        return abandon(formatText("cannot %s target", fault));
    }
    if (listing.file != nullptr &&
        (fault = writeOutput(listing, listingText.data(), listingText.size(), false))) {
        return abandon(formatText("cannot %s listing %s", fault, settings.listingPath));
    }
    if (index.file != nullptr &&
        (fault = writeOutput(index, indexBytes.data(), indexBytes.size(), settings.appendOutput))) {
        abandonOutput(preview);
        return {formatText("cannot %s index %s", fault, settings.indexPath), {}};
    }
    if (preview.file != nullptr && (fault = writeOutput(preview, png.data(), png.size(), false))) {
        return {formatText("cannot %s preview %s", fault, settings.previewPath), {}};
    }
    return {};
}
