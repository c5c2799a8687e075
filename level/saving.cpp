// Writing the map back, followed by the bytes its file held past the map, on Ctrl+S and at exit: a
// temporary file renamed over the map, in place where that cannot be done, and at exit a recovery file
// when the map cannot be written at all.
#include "level/files.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What a map file holds: the map's cells, then the bytes the file held past them.
struct MapBytes {
    const uint8_t* cells;
    size_t cellCount;
    const uint8_t* tail;
    size_t tailCount;
};

MapBytes mapBytesOf(const Editor& editor) {
    return {editor.mapCells, static_cast<size_t>(mapCellCount(editor.description)), editor.mapTail.data(),
            editor.mapTail.size()};
}

// Write all bytes to an already open file and close it; false when any step fails.
bool writeAndClose(std::FILE* file, const MapBytes& bytes) {
    const bool written =
        std::fwrite(bytes.cells, 1, bytes.cellCount, file) == bytes.cellCount &&
        (bytes.tailCount == 0 || std::fwrite(bytes.tail, 1, bytes.tailCount, file) == bytes.tailCount);
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    return written && flushed && closed;
}

bool writeInPlace(const std::string& path, const MapBytes& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    return file != nullptr && writeAndClose(file, bytes);
}

// Create a file that did not exist yet, trying a few numbered names: path, path-1, path-2, ...
std::FILE* createFresh(const std::string& path, std::string& created) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = attempt == 0 ? path : path + "-" + std::to_string(attempt);
        if (std::FILE* file = std::fopen(created.c_str(), "wbx")) {
            return file;
        }
    }
    return nullptr;
}

// A regular file is replaced whole: the bytes go to a temporary file beside it, which then takes its
// name, so a failed write never leaves half a map behind.
bool replaceByRename(const fs::path& target, const MapBytes& bytes) {
    std::string temporary;
    std::FILE* file = createFresh(target.string() + ".saving", temporary);
    if (file == nullptr) {
        return false;
    }
    std::error_code code;
    const fs::perms permissions = fs::status(target, code).permissions();
    bool ok = writeAndClose(file, bytes);
    if (ok && permissions != fs::perms::unknown) {
        fs::permissions(temporary, permissions, code); // keep the map's permissions, where we may
    }
    if (ok) {
        fs::rename(temporary, target, code);
        ok = !code;
    }
    if (!ok) {
        fs::remove(temporary, code);
    }
    return ok;
}

bool writeMap(const std::string& path, const MapBytes& bytes) {
    std::error_code code;
    if (fs::is_regular_file(fs::status(path, code))) {
        // A map we may not write to stays as it is: renaming over it would get round its read-only mark.
        std::FILE* probe = std::fopen(path.c_str(), "r+b");
        if (probe == nullptr) {
            return false;
        }
        std::fclose(probe);
        // Through a link, the file it points to is replaced, not the link.
        const fs::path target =
            fs::is_symlink(fs::symlink_status(path, code)) ? fs::canonical(path, code) : fs::path(path);
        if (!code && replaceByRename(target, bytes)) {
            return true;
        }
    }
    // Devices, pipes, a map that vanished, a folder we may not write in: write the file itself.
    return writeInPlace(path, bytes);
}

bool writeRecovery(const std::string& mapPath, const MapBytes& bytes, std::string& recovered) {
    std::error_code code;
    const fs::file_status status = fs::status(mapPath, code);
    std::vector<std::string> candidates;
    // Beside the map when it is an ordinary file (or gone); never beside a device or a pipe.
    if (fs::is_regular_file(status) || !fs::exists(status)) {
        candidates.push_back(mapPath + ".recovered");
    }
    const fs::path temporaryFolder = fs::temp_directory_path(code);
    if (!code) {
        const std::string name = fs::path(mapPath).filename().string();
        candidates.push_back((temporaryFolder / ("mapedit-" + name + ".recovered")).string());
    }
    for (const std::string& candidate : candidates) {
        if (std::FILE* file = createFresh(candidate, recovered)) {
            if (writeAndClose(file, bytes)) {
                return true;
            }
            fs::remove(recovered, code);
        }
    }
    return false;
}

} // namespace

bool saveMapAtExit(const Editor& editor, std::string& error) {
    if (!editor.state.modified) {
        return true;
    }
    const MapBytes bytes = mapBytesOf(editor);
    if (writeMap(editor.mapPath, bytes)) {
        return true;
    }
    error = "error: cannot open " + editor.mapPath + "!";
    std::string recovered;
    if (writeRecovery(editor.mapPath, bytes, recovered)) {
        error += "\nedits saved to " + recovered;
    }
    return false;
}

bool writeFileSafely(const std::string& path, const std::vector<uint8_t>& bytes) {
    return writeMap(path, MapBytes{bytes.data(), bytes.size(), nullptr, 0});
}

bool saveMapNow(Editor& editor) {
    if (!editor.state.modified) {
        return true;
    }
    if (!writeMap(editor.mapPath, mapBytesOf(editor))) {
        return false;
    }
    markHistorySaved(editor);
    return true;
}
