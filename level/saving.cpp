// Writing a level's map back, followed by the bytes its file held past the map: through the output
// transaction (a temporary file renamed over the map, never the map written in place) with the objects file
// when the objects were edited, and a recovery file when the map cannot be written.
#include "level/files.h"
#include "output_files.h"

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

MapBytes mapBytesOf(const Level& level) {
    return {level.mapCells, static_cast<size_t>(mapCellCount(level.description)), level.mapTail.data(),
            level.mapTail.size()};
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

std::string joined(const MapBytes& bytes) {
    std::string text(reinterpret_cast<const char*>(bytes.cells), bytes.cellCount);
    if (bytes.tailCount > 0) {
        text.append(reinterpret_cast<const char*>(bytes.tail), bytes.tailCount);
    }
    return text;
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

bool saveLevelMap(const Level& level, std::string& error) {
    const MapBytes bytes = mapBytesOf(level);
    const FileError fault = writeOutputs(levelSaveOutputs(level));
    if (!fault.failed()) {
        return true;
    }
    error = saveFailureLine(fault);
    std::string recovered;
    if (writeRecovery(level.mapPath, bytes, recovered)) {
        error += "\nedits saved to " + recovered;
    }
    if (metatileFlagsChanged(level)) {
        const std::string text = metatileFlagsFileText(level);
        const auto* start = reinterpret_cast<const uint8_t*>(text.data());
        if (writeRecovery(level.flagsPath, MapBytes{start, text.size(), nullptr, 0}, recovered)) {
            error += "\nflags saved to " + recovered;
        }
    }
    std::string objects;
    if (objectsToWrite(level, objects)) {
        const auto* start = reinterpret_cast<const uint8_t*>(objects.data());
        if (writeRecovery(level.objectsPath, MapBytes{start, objects.size(), nullptr, 0}, recovered)) {
            error += "\nobjects saved to " + recovered;
        }
    }
    return false;
}

std::vector<OutputFile> levelSaveOutputs(const Level& level) {
    std::vector<OutputFile> outputs{OutputFile{level.mapPath, mapFileBytes(level)}};
    if (metatileFlagsChanged(level)) {
        outputs.push_back(OutputFile{level.flagsPath, metatileFlagsFileText(level)});
    }
    std::string objects;
    if (objectsToWrite(level, objects)) {
        outputs.push_back(OutputFile{level.objectsPath, std::move(objects)});
    }
    return outputs;
}

FileError writeLevelMap(const Level& level) {
    return writeOutputs(levelSaveOutputs(level));
}

std::string mapFileBytes(const Level& level) {
    return joined(mapBytesOf(level));
}

std::string saveFailureLine(const FileError& fault) {
    return "error: cannot write " + fault.path + ": " + fileErrorReason(fault) + "!";
}
