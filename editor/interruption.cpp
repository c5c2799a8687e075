// The recovery file written when a signal or a console event ends the editor, with nothing but open,
// write and close from names and a line prepared before the editing began.
#include "interruption.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Everything the handler reads, set aside while no signal can come: the editor (its cells, tail and
// modified mark are read as they are at that moment), the recovery names to try, each also with "-1" to
// "-99", as a failed save at exit tries them, and the lines around the name.
struct Guard {
    const Editor* editor = nullptr;
    std::vector<std::string> candidates;
    std::vector<std::string> flagsCandidates;   // the same for the flags file
    std::vector<std::string> objectsCandidates; // and for the objects file
    char name[4096] = {};                       // the name being tried, built in place
    char line[4200] = {};                       // the line printed, built in place
};

Guard guard;

constexpr const char savedPrefix[] = "error: interrupted, the map is not written: edits saved to ";
constexpr const char lostLine[] = "error: interrupted, the edits could not be saved anywhere\n";
constexpr const char flagsSavedPrefix[] = "error: interrupted, the flags are not written: flags saved to ";
constexpr const char flagsLostLine[] = "error: interrupted, the flags could not be saved anywhere\n";
constexpr const char objectsSavedPrefix[] =
    "error: interrupted, the objects are not written: objects saved to ";
constexpr const char objectsLostLine[] = "error: interrupted, the objects could not be saved anywhere\n";

#ifdef _WIN32
int openFresh(const char* path) {
    return _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
bool writeAll(int file, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const int chunk = count > (1u << 30) ? (1 << 30) : static_cast<int>(count);
        const int written = _write(file, bytes, static_cast<unsigned>(chunk));
        if (written <= 0) {
            return false;
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}
bool closeFile(int file) {
    return _close(file) == 0;
}
void removeFile(const char* path) {
    _unlink(path);
}
void printRaw(const char* text, size_t length) {
    _write(1, text, static_cast<unsigned>(length));
}
#else
int openFresh(const char* path) {
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
bool writeAll(int file, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const ssize_t written = write(file, bytes, count);
        if (written <= 0) {
            return false;
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}
bool closeFile(int file) {
    return close(file) == 0;
}
void removeFile(const char* path) {
    unlink(path);
}
void printRaw(const char* text, size_t length) {
    const ssize_t ignored = write(STDOUT_FILENO, text, length);
    static_cast<void>(ignored);
}
#endif

// Build candidate + "-attempt" (nothing for attempt 0) into guard.name; false when it does not fit.
bool buildName(const std::string& candidate, int attempt) {
    const size_t length = candidate.size();
    if (length + 4 >= sizeof guard.name) {
        return false;
    }
    std::memcpy(guard.name, candidate.data(), length);
    size_t end = length;
    if (attempt > 0) {
        guard.name[end++] = '-';
        if (attempt >= 10) {
            guard.name[end++] = static_cast<char>('0' + attempt / 10);
        }
        guard.name[end++] = static_cast<char>('0' + attempt % 10);
    }
    guard.name[end] = '\0';
    return true;
}

void printNameLine(const char* savedLine) {
    const size_t prefix = std::strlen(savedLine);
    const size_t name = std::strlen(guard.name);
    std::memcpy(guard.line, savedLine, prefix);
    std::memcpy(guard.line + prefix, guard.name, name);
    guard.line[prefix + name] = '\n';
    printRaw(guard.line, prefix + name + 1);
}

#ifdef _WIN32
BOOL WINAPI onConsoleEvent(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT ||
        event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        writeRecoveryOnInterruption();
    }
    return FALSE; // then the default handling: the program ends as it always has
}
#else
constexpr int guardedSignals[] = {SIGTERM, SIGHUP, SIGINT};

void onSignal(int signalNumber) {
    writeRecoveryOnInterruption();
    // The default action again (the handler was reset on entry): the same end and status as before.
    raise(signalNumber);
}
#endif

bool writeText(int file, const std::string& text) {
    return writeAll(file, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The flags file's text as metatileFlagsText gives it, written piece by piece: nothing is allocated.
bool writeFlagsText(int file, const MetatileFlags& flags) {
    static constexpr uint8_t space = ' ';
    static constexpr uint8_t lineFeed = '\n';
    static constexpr uint8_t flagsWord[] = {'f', 'l', 'a', 'g', 's'};
    bool ok = writeAll(file, flagsWord, sizeof flagsWord);
    for (const std::string& name : flags.names) {
        ok = ok && writeAll(file, &space, 1) && writeText(file, name);
    }
    ok = ok && writeAll(file, &lineFeed, 1);
    for (int32_t m = 0; ok && m < flaggedMetatileLimit; ++m) {
        const uint8_t bits = flags.bits[m];
        if (bits == 0) {
            continue;
        }
        uint8_t digits[3];
        size_t length = 0;
        if (m >= 100) {
            digits[length++] = static_cast<uint8_t>('0' + m / 100);
        }
        if (m >= 10) {
            digits[length++] = static_cast<uint8_t>('0' + m / 10 % 10);
        }
        digits[length++] = static_cast<uint8_t>('0' + m % 10);
        ok = writeAll(file, digits, length);
        for (size_t k = 0; ok && k < flags.names.size(); ++k) {
            if ((bits >> k & 1U) != 0) {
                ok = writeAll(file, &space, 1) && writeText(file, flags.names[k]);
            }
        }
        ok = ok && writeAll(file, &lineFeed, 1);
    }
    return ok;
}

// A number in decimal, written without allocating.
bool writeNumber(int file, int32_t value) {
    uint8_t digits[10];
    size_t length = 0;
    auto rest = static_cast<uint32_t>(value);
    do {
        digits[sizeof digits - 1 - length++] = static_cast<uint8_t>('0' + rest % 10);
        rest /= 10;
    } while (rest > 0 && length < sizeof digits);
    return writeAll(file, digits + sizeof digits - length, length);
}

// The objects file's text as objectsText gives it, written piece by piece: nothing is allocated.
bool writeObjectsText(int file, const LevelObjects& objects) {
    static constexpr uint8_t space = ' ';
    static constexpr uint8_t lineFeed = '\n';
    static constexpr uint8_t typeWord[] = {'t', 'y', 'p', 'e', ' '};
    bool ok =
        writeAll(file, reinterpret_cast<const uint8_t*>(objectsFileHeader), sizeof objectsFileHeader - 1);
    for (const std::string& type : objects.types) {
        ok = ok && writeAll(file, typeWord, sizeof typeWord) && writeText(file, type) &&
             writeAll(file, &lineFeed, 1);
    }
    for (const MapObject& object : objects.objects) {
        ok = ok && writeText(file, objects.types[static_cast<size_t>(object.type)]) &&
             writeAll(file, &space, 1) && writeNumber(file, object.column) && writeAll(file, &space, 1) &&
             writeNumber(file, object.row);
        int32_t used = objectNumberCount;
        while (used > 0 && object.numbers[used - 1] == 0) {
            --used;
        }
        for (int32_t i = 0; i < used; ++i) {
            ok = ok && writeAll(file, &space, 1) && writeNumber(file, object.numbers[i]);
        }
        ok = ok && writeAll(file, &lineFeed, 1);
    }
    return ok;
}

// What `write` puts in a file, to the first of the recovery names `candidates` gives that can be created
// afresh; a line either way (the name after `savedText`, or `lostText`). Nothing here allocates.
template <typename Write, size_t savedSize, size_t lostSize>
bool writeTextRecovery(const std::vector<std::string>& candidates, Write write,
                       const char (&savedText)[savedSize], const char (&lostText)[lostSize]) {
    for (const std::string& candidate : candidates) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (!buildName(candidate, attempt)) {
                break;
            }
            const int file = openFresh(guard.name);
            if (file < 0) {
                continue;
            }
            const bool written = write(file);
            if (closeFile(file) && written) {
                printNameLine(savedText);
                return true;
            }
            removeFile(guard.name);
            break;
        }
    }
    printRaw(lostText, lostSize - 1);
    return false;
}

// The edited objects to their recovery file.
bool writeObjectsRecovery(const Level& level) {
    return writeTextRecovery(
        guard.objectsCandidates, [&](int file) { return writeObjectsText(file, level.objects); },
        objectsSavedPrefix, objectsLostLine);
}

// The edited flags to their recovery file.
bool writeFlagsRecovery(const Level& level) {
    return writeTextRecovery(
        guard.flagsCandidates, [&](int file) { return writeFlagsText(file, level.flags); }, flagsSavedPrefix,
        flagsLostLine);
}

// The edited map (its cells and the tail that followed them) to its recovery file.
bool writeMapRecovery(const Editor* editor) {
    const auto cells = static_cast<size_t>(mapCellCount(editor->level.description));
    return writeTextRecovery(
        guard.candidates,
        [&](int file) {
            return writeAll(file, editor->level.mapCells, cells) &&
                   writeAll(file, editor->level.mapTail.data(), editor->level.mapTail.size());
        },
        savedPrefix, lostLine);
}

} // namespace

bool writeRecoveryOnInterruption() {
    const Editor* editor = guard.editor;
    if (editor == nullptr || editor->state.modified == 0) {
        return false;
    }
    const bool written = writeMapRecovery(editor);
    // Flags edited since their file was written go to a recovery file of their own.
    if (editor->level.flags != editor->level.flagsInFile) {
        writeFlagsRecovery(editor->level);
    }
    // And objects edited since their file was written.
    if (editor->level.objects != editor->level.savedObjects) {
        writeObjectsRecovery(editor->level);
    }
    return written;
}

void guardAgainstInterruption(const Editor& editor) {
    namespace fs = std::filesystem;
    guard.candidates.clear();
    // The same places as a failed save at exit: beside the map when it is an ordinary file (or gone),
    // then in the temporary folder.
    std::error_code code;
    const fs::file_status status = fs::status(editor.level.mapPath, code);
    if (fs::is_regular_file(status) || !fs::exists(status)) {
        guard.candidates.push_back(editor.level.mapPath + ".recovered");
    }
    const fs::path temporaryFolder = fs::temp_directory_path(code);
    if (!code) {
        const std::string name = fs::path(editor.level.mapPath).filename().string();
        guard.candidates.push_back((temporaryFolder / ("mapedit-" + name + ".recovered")).string());
    }
    // The flags beside their file, then in the temporary folder.
    guard.flagsCandidates = {editor.level.flagsPath + ".recovered"};
    if (!code) {
        const std::string name = fs::path(editor.level.flagsPath).filename().string();
        guard.flagsCandidates.push_back((temporaryFolder / ("mapedit-" + name + ".recovered")).string());
    }
    guard.objectsCandidates = {editor.level.objectsPath + ".recovered"};
    if (!code) {
        const std::string name = fs::path(editor.level.objectsPath).filename().string();
        guard.objectsCandidates.push_back((temporaryFolder / ("mapedit-" + name + ".recovered")).string());
    }
    guard.editor = &editor;
#ifdef _WIN32
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
#else
    struct sigaction action {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESETHAND; // a second signal of the same kind ends the program at once
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : guardedSignals) {
        sigaddset(&action.sa_mask, signalNumber); // one handler at a time
    }
    for (const int signalNumber : guardedSignals) {
        struct sigaction previous {};
        sigaction(signalNumber, nullptr, &previous);
        // A signal ignored from the start (nohup) stays ignored.
        if (previous.sa_handler != SIG_IGN) {
            sigaction(signalNumber, &action, nullptr);
        }
    }
#endif
}

void endInterruptionGuard() {
#ifdef _WIN32
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
#else
    for (const int signalNumber : guardedSignals) {
        struct sigaction previous {};
        sigaction(signalNumber, nullptr, &previous);
        if (previous.sa_handler == onSignal) {
            signal(signalNumber, SIG_DFL);
        }
    }
#endif
    guard.editor = nullptr;
}
