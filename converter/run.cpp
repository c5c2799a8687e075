// The order of a gfxcut run: settings, source, script, then the outputs written.
#include "run.h"
#include "block_copies.h"
#include "check_settings.h"
#include "compression.h"
#include "cutscript.h"
#include "file_identity.h"
#include "foreign_output.h"
#include "format_text.h"
#include "output_files.h"
#include "packing.h"
#include "palette_choice.h"
#include "plus.h"
#include "preview.h"
#include "screen.h"
#include "screen_run.h"
#include "source_picture.h"
#include "sources.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>

namespace {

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
        return {"cannot open source",
                fileErrorLine(fileError(FileAction::open, settings.sourcePath, errno), "source")};
    }
    failure = overwriteFault(settings, script);
    if (!failure.empty()) {
        std::fclose(source);
        return {failure, {}};
    }
    if (settings.autoPalette || settings.plusPalette) {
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
    // -S writes a screen as source text, as -f c, asm and sdas write the blocks.
    const bool binary =
        settings.format == OutputFormat::bin || (screen && settings.screenSyntax == OutputFormat::bin);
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

    // Make sure the target can be written before the script is read; it is written at the end, whole, so
    // that a fault in the script leaves an existing target as it was.
    FileError fileFault = probeOutput(settings.targetPath);
    if (fileFault.failed()) {
        return {formatText("cannot %s target", fileActionVerb(fileFault.action)),
                fileErrorLine(fileFault, "target")};
    }
    // A file of the user's (a picture, a cut script, a description, a Tiled map) is never replaced.
    const std::string foreign = foreignOutputProblem(settings.targetPath, OwnOutput::bytesOrSource);
    if (!foreign.empty()) {
        return {foreign, {}};
    }
    const auto abandon = [](const std::string& line, const std::string& detail = {}) {
        return RunFailure{line, detail};
    };
    // What the target holds now, for -a.
    std::int32_t earlierBytes = 0;
    std::string earlierText;
    if (settings.appendOutput && std::filesystem::exists(settings.targetPath, ignored)) {
        if (binary) {
            auto size = std::filesystem::file_size(settings.targetPath, ignored);
            earlierBytes =
                ignored ? 0 : static_cast<std::int32_t>(std::min<std::uintmax_t>(size, 0x7FFFFFFF));
        } else {
            // An unreadable target fails below, when the outputs are written.
            readWholeFile(settings.targetPath, earlierText);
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
    failure = settings.plusSprites ? checkPlusSprites(converter) : std::string();
    if (!failure.empty()) {
        return abandon(failure);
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
        fileFault = probeOutput(settings.listingPath);
        if (fileFault.failed()) {
            return abandon(
                formatText("cannot %s listing %s", fileActionVerb(fileFault.action), settings.listingPath),
                fileErrorLine(fileFault, "listing"));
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
        fileFault = probeOutput(settings.previewPath);
        if (fileFault.failed()) {
            return abandon(
                formatText("cannot %s preview %s", fileActionVerb(fileFault.action), settings.previewPath),
                fileErrorLine(fileFault, "preview"));
        }
    }

    // -u or -U with a raw target: every cut's index, one after another.
    std::vector<unsigned char> indexBytes;
    if (settings.indexPath != nullptr) {
        for (const CutRecord& cut : converter.cuts) {
            indexBytes.insert(indexBytes.end(), cut.index.begin(), cut.index.end());
        }
        fileFault = probeOutput(settings.indexPath);
        if (fileFault.failed()) {
            return abandon(
                formatText("cannot %s index %s", fileActionVerb(fileFault.action), settings.indexPath),
                fileErrorLine(fileFault, "index"));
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
    // All outputs at once, in the order they were always written: the target, the listing, the preview.
    std::vector<OutputFile> outputs;
    std::vector<const char*> what;
    outputs.push_back(
        {settings.targetPath, std::string(static_cast<const char*>(bytes), size), settings.appendOutput});
    what.push_back("target");
    if (settings.listingPath != nullptr) {
        outputs.push_back({settings.listingPath, std::move(listingText), false});
        what.push_back("listing");
    }
    if (settings.previewPath != nullptr) {
        outputs.push_back({settings.previewPath, std::string(png.begin(), png.end()), false});
        what.push_back("preview");
    }
    if (settings.indexPath != nullptr) {
        outputs.push_back(
            {settings.indexPath, std::string(indexBytes.begin(), indexBytes.end()), settings.appendOutput});
        what.push_back("index");
    }
    std::size_t failed = 0;
    fileFault = writeOutputs(outputs, &failed);
    if (fileFault.failed()) {
        const bool target = failed == 0;
        // An output that could not take its place was not written: the line says so on every system (a
        // device that cannot be renamed over on Windows), the detail names the rename.
        const char* verb =
            fileFault.action == FileAction::rename ? "write" : fileActionVerb(fileFault.action);
        const std::string line =
            target ? formatText("cannot %s target", verb)
                   : formatText("cannot %s %s %s", verb, what[failed], outputs[failed].path.c_str());
        return {line, fileErrorLine(fileFault, what[failed])};
    }
    return {};
}
