// gfxcut's command line and the order of a run: settings, source, script, target.
#include "converter.h"
#include "screen.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The value of -m, -x or -y: a whole decimal number with an optional sign. Values past the 32-bit range stop
// at its ends. False for any other text ("0x10", "abc", " 7", "").
bool optionValue(const char* text, std::int32_t& number) {
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        ++text;
    }
    if (*text == '\0') {
        return false;
    }
    long long value = 0;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') {
            return false;
        }
        value = std::min(value * 10 + (*text - '0'), 2147483648LL);
    }
    value = negative ? -value : value;
    number = static_cast<std::int32_t>(value > 2147483647LL ? 2147483647LL : value);
    return true;
}

// What an option's value must be, for the message when it is missing or wrong.
const char* valueNeeded(const char* option) {
    switch (option[1]) {
    case 'm':
        return "0, 1 or 2";
    case 'p':
        return "firmware colours separated by commas";
    case 't':
        return "a pen";
    case 'f':
        return "bin, c, asm, sdas or scr";
    case 'c':
        return "zx0";
    case 'l':
        return "a file name";
    case 'r':
        return "a PNG file name";
    case 'i':
        return "a file name";
    default:
        return "a number";
    }
}

} // namespace

std::string scanArguments(int argc, const char* const* argv, ConverterSettings& settings) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // The option whose number comes next, if the argument is one.
        std::int32_t* value = nullptr;
        if (std::strcmp(argument, "-m") == 0) {
            value = &settings.mode;
        } else if (std::strcmp(argument, "-x") == 0) {
            value = &settings.MULX;
        } else if (std::strcmp(argument, "-y") == 0) {
            value = &settings.MULY;
        }
        // The option whose text comes next, if the argument is one.
        const char** text = nullptr;
        if (std::strcmp(argument, "-p") == 0) {
            text = &settings.penList;
        } else if (std::strcmp(argument, "-t") == 0) {
            text = &settings.transparentPenText;
        } else if (std::strcmp(argument, "-f") == 0) {
            text = &settings.formatText;
        } else if (std::strcmp(argument, "-l") == 0) {
            text = &settings.listingPath;
        } else if (std::strcmp(argument, "-r") == 0) {
            text = &settings.previewPath;
        } else if (std::strcmp(argument, "-c") == 0) {
            text = &settings.compressionText;
        } else if (std::strcmp(argument, "-i") == 0) {
            text = &settings.indexPath;
        }
        if (std::strcmp(argument, "--help") == 0) {
            settings.showHelp = true;
            return {};
        } else if (std::strcmp(argument, "--version") == 0) {
            settings.showVersion = true;
            return {};
        } else if (std::strcmp(argument, "-a") == 0) {
            settings.appendOutput = true;
        } else if (std::strcmp(argument, "-z") == 0) {
            settings.zigZag = true;
        } else if (std::strcmp(argument, "-q") == 0) {
            settings.quiet = true;
        } else if (std::strcmp(argument, "-H") == 0) {
            settings.amsdosHeader = true;
        } else if (std::strcmp(argument, "-u") == 0) {
            settings.uniqueBlocks = 1;
        } else if (std::strcmp(argument, "-U") == 0) {
            settings.uniqueBlocks = 2;
        } else if (std::strcmp(argument, "-M") == 0) {
            settings.mirrorCopies = true;
        } else if (std::strcmp(argument, "-s") == 0) {
            settings.shiftCopies = true;
        } else if (text != nullptr || value != nullptr) {
            if (i + 1 == argc) {
                return formatText("%s needs %s after it", argument, valueNeeded(argument));
            }
            // Texts are checked with the other values, once the mode is known.
            const char* given = argv[++i];
            if (text != nullptr) {
                *text = given;
            } else if (!optionValue(given, *value)) {
                return formatText("%s needs %s, not '%s'", argument, valueNeeded(argument), given);
            }
        } else if (argument[0] == '-' && argument[1] != '\0') {
            // A lone "-" is a path; anything else with a dash in front is meant as an option.
            return formatText("unknown option %s", argument);
        } else if (settings.sourcePath == nullptr) {
            settings.sourcePath = argument;
        } else if (settings.targetPath == nullptr) {
            settings.targetPath = argument;
        } else {
            return formatText("one path too many: %s", argument);
        }
    }
    if (settings.sourcePath == nullptr) {
        return "missing the source and target paths";
    }
    if (settings.targetPath == nullptr) {
        return "missing the target path";
    }
    if (settings.penList != nullptr) {
        settings.penListFault = readPenList(settings.penList, settings.penColours, settings.penCount);
    }
    if (settings.transparentPenText != nullptr) {
        // Decimal digits only; anything else is out of every mode's range and refused by checkSettings.
        const char* digits = settings.transparentPenText;
        std::int32_t pen = *digits == '\0' ? 256 : 0;
        for (; *digits != '\0' && pen < 256; ++digits) {
            pen = *digits >= '0' && *digits <= '9' ? pen * 10 + (*digits - '0') : 256;
        }
        settings.transparentPen = std::min(pen, 256);
    }
    if (settings.formatText != nullptr) {
        if (std::strcmp(settings.formatText, "c") == 0) {
            settings.format = OutputFormat::c;
        } else if (std::strcmp(settings.formatText, "asm") == 0) {
            settings.format = OutputFormat::asm_;
        } else if (std::strcmp(settings.formatText, "sdas") == 0) {
            settings.format = OutputFormat::sdas;
        } else if (std::strcmp(settings.formatText, "scr") == 0) {
            settings.format = OutputFormat::scr;
        }
    }
    if (settings.compressionText != nullptr && std::strcmp(settings.compressionText, "zx0") == 0) {
        settings.compression = Compression::zx0;
    }
    return {};
}

std::string checkSettings(const ConverterSettings& settings) {
    if (settings.mode < 0 || settings.mode > 2) {
        return formatText("invalid mode %d (-m takes 0, 1 or 2)", settings.mode);
    }
    if (settings.MULX < 1) {
        return formatText("invalid MULX %d (-x takes 1 or more)", settings.MULX);
    }
    if (settings.MULY < 1) {
        return formatText("invalid MULY %d (-y takes 1 or more)", settings.MULY);
    }
    if (!settings.penListFault.empty()) {
        return settings.penListFault;
    }
    if (settings.penCount > pensOfMode(settings.mode)) {
        return formatText("pen list %s names %d pens, mode %d has %d", settings.penList,
                          static_cast<int>(settings.penCount), static_cast<int>(settings.mode),
                          static_cast<int>(pensOfMode(settings.mode)));
    }
    if (settings.transparentPenText != nullptr && settings.transparentPen >= pensOfMode(settings.mode)) {
        return formatText("invalid transparent pen %s (-t takes a pen from 0 to %d in mode %d)",
                          settings.transparentPenText, pensOfMode(settings.mode) - 1, settings.mode);
    }
    if (settings.formatText != nullptr && std::strcmp(settings.formatText, "bin") != 0 &&
        settings.format == OutputFormat::bin) {
        return formatText("invalid format %s (-f takes bin, c, asm, sdas or scr)", settings.formatText);
    }
    if (settings.compressionText != nullptr && settings.compression == Compression::none) {
        return formatText("invalid compression %s (-c takes zx0)", settings.compressionText);
    }
    if (settings.format == OutputFormat::scr) {
        // A screen is the picture itself: nothing is cut, masked or turned.
        if (settings.transparentPenText != nullptr || settings.zigZag || settings.previewPath != nullptr) {
            return formatText("-f scr writes the picture as a screen: -%s does not apply to it",
                              settings.transparentPenText != nullptr ? "t"
                              : settings.zigZag                      ? "z"
                                                                     : "r");
        }
    }
    const bool copies = settings.uniqueBlocks != 0 || settings.mirrorCopies || settings.shiftCopies;
    if (settings.format == OutputFormat::scr && copies) {
        return formatText("-f scr writes the picture as a screen, not blocks: -%s does not apply to it",
                          settings.uniqueBlocks == 1   ? "u"
                          : settings.uniqueBlocks == 2 ? "U"
                          : settings.mirrorCopies      ? "M"
                                                       : "s");
    }
    if (settings.indexPath != nullptr && settings.uniqueBlocks == 0) {
        return "-i writes the index of unique blocks: it takes -u or -U";
    }
    if (settings.indexPath != nullptr && settings.format != OutputFormat::bin) {
        return "-i is the index file of a raw target: the C and assembler targets hold their index arrays";
    }
    if (settings.uniqueBlocks != 0 && settings.format == OutputFormat::bin && settings.indexPath == nullptr) {
        return formatText("-%c with a raw target writes its index to a file of its own: name it with -i "
                          "file",
                          settings.uniqueBlocks == 2 ? 'U' : 'u');
    }
    if (settings.amsdosHeader) {
        if (settings.format != OutputFormat::scr) {
            return "-H adds the AMSDOS header of a loading screen: it takes -f scr";
        }
        if (settings.compression != Compression::none) {
            return "-H is not for a compressed screen, which is not loaded where it is shown (leave out -c "
                   "or -H)";
        }
        if (settings.appendOutput) {
            return "-H starts the file with its header: it cannot append (leave out -a or -H)";
        }
    }
    if (settings.listingPath != nullptr) {
        std::string extension = std::filesystem::path(settings.listingPath).extension().string();
        for (char& character : extension) {
            character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
        }
        if (extension != ".h" && extension != ".s" && extension != ".asm" && extension != ".inc") {
            return formatText("listing %s has none of the extensions .h, .s, .asm, .inc (-l writes a C "
                              "header or an assembler include)",
                              settings.listingPath);
        }
    }
    return {};
}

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

// Whether two paths name the same file: the files themselves compared (device and inode, or the volume and
// file index on Windows), so that links and "./" spellings count; two paths of which neither exists yet
// are compared as whole absolute paths.
bool sameFile(const char* first, const char* second) {
    std::error_code code;
    if (std::filesystem::equivalent(first, second, code)) {
        return true;
    }
    if (std::filesystem::exists(first, code) || std::filesystem::exists(second, code)) {
        return false;
    }
    const auto whole = [](const char* path) {
        std::error_code ignored;
        return std::filesystem::weakly_canonical(std::filesystem::absolute(path, ignored), ignored);
    };
    return whole(first) == whole(second);
}

// Whether the script is the file at path: standard input redirected from it.
bool scriptIsFile(std::FILE* script, const char* path) {
#if defined(_WIN32)
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(script)));
    BY_HANDLE_FILE_INFORMATION scriptInfo;
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle, &scriptInfo)) {
        return false;
    }
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION fileInfo;
    const bool known = GetFileInformationByHandle(file, &fileInfo) != 0;
    CloseHandle(file);
    return known && fileInfo.dwVolumeSerialNumber == scriptInfo.dwVolumeSerialNumber &&
           fileInfo.nFileIndexHigh == scriptInfo.nFileIndexHigh &&
           fileInfo.nFileIndexLow == scriptInfo.nFileIndexLow;
#else
    struct stat scriptInfo {};
    struct stat fileInfo {};
    return fstat(fileno(script), &scriptInfo) == 0 && S_ISREG(scriptInfo.st_mode) &&
           stat(path, &fileInfo) == 0 && fileInfo.st_dev == scriptInfo.st_dev &&
           fileInfo.st_ino == scriptInfo.st_ino;
#endif
}

bool fromTerminal(std::FILE* script) {
#if defined(_WIN32)
    return _isatty(_fileno(script)) != 0;
#else
    return isatty(fileno(script)) != 0;
#endif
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

RunFailure runConverter(Converter& converter, const ConverterSettings& settings, std::FILE* script) {
    converter.warnings.clear();
    converter.cuts.clear();
    converter.outputPosition = 0;
    std::string failure = checkSettings(settings);
    if (!failure.empty()) {
        return {failure, {}};
    }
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
