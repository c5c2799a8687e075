// Writing a level's map back, followed by the bytes its file held past the map: through the output
// transaction (a temporary file renamed over the map, never the map written in place) with the objects file
// when the objects were edited, and a recovery file when the map cannot be written or another program has
// changed it on disk since it was read.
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

// Every file a save would write, to recovery files instead; a line for each that was written is added to
// lines, and the map's recovery file is left in mapRecovered.
void recoverEdits(const Level& level, std::string& lines, std::string& mapRecovered) {
    std::string recovered;
    if (writeRecovery(level.mapPath, mapBytesOf(level), recovered)) {
        lines += "\nedits saved to " + recovered;
        mapRecovered = recovered;
    }
    if (metatileFlagsChanged(level)) {
        const std::string text = metatileFlagsFileText(level);
        const auto* start = reinterpret_cast<const uint8_t*>(text.data());
        if (writeRecovery(level.flagsPath, MapBytes{start, text.size(), nullptr, 0}, recovered)) {
            lines += "\nflags saved to " + recovered;
        }
    }
    std::string objects;
    if (objectsToWrite(level, objects)) {
        const auto* start = reinterpret_cast<const uint8_t*>(objects.data());
        if (writeRecovery(level.objectsPath, MapBytes{start, objects.size(), nullptr, 0}, recovered)) {
            lines += "\nobjects saved to " + recovered;
        }
    }
}

// FNV-1a over the bytes: a change of any byte changes it, which is all a stamp needs.
uint64_t contentHash(const std::string& bytes) {
    uint64_t hash = 14695981039346656037u;
    for (const char byte : bytes) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211u;
    }
    return hash;
}

FileStamp stampOfBytes(const std::string& bytes) {
    FileStamp stamp;
    stamp.taken = true;
    stamp.exists = true;
    stamp.ordinary = true;
    stamp.size = static_cast<int64_t>(bytes.size());
    stamp.hash = contentHash(bytes);
    return stamp;
}

// The stamp a save compares the file at path with: the map's, the flags' or the objects'.
const FileStamp* recordedStamp(const Level& level, const std::string& path) {
    return path == level.mapPath       ? &level.mapStamp
           : path == level.flagsPath   ? &level.flagsStamp
           : path == level.objectsPath ? &level.objectsStamp
                                       : nullptr;
}
FileStamp* recordedStamp(Level& level, const std::string& path) {
    return const_cast<FileStamp*>(recordedStamp(static_cast<const Level&>(level), path));
}

} // namespace

bool saveLevelMap(const Level& level, std::string& error) {
    // A file another program wrote since it was read is kept: the edits go beside it.
    const std::vector<std::string> changed = filesChangedOnDisk(level);
    if (!changed.empty()) {
        std::string recovered;
        divertLevelSave(level, changed, error, recovered);
        return false;
    }
    const FileError fault = writeOutputs(levelSaveOutputs(level));
    if (!fault.failed()) {
        return true;
    }
    error = saveFailureLine(fault);
    std::string recovered;
    recoverEdits(level, error, recovered);
    return false;
}

FileStamp fileStampOf(const std::string& path) {
    std::error_code code;
    const fs::file_status status = fs::status(path, code);
    FileStamp stamp;
    stamp.taken = true;
    if (!fs::exists(status)) {
        return stamp;
    }
    stamp.exists = true;
    if (!fs::is_regular_file(status)) {
        return stamp; // a device or a pipe: reading it would take what it holds
    }
    std::string bytes;
    if (readWholeFile(path, bytes).failed()) {
        stamp.ordinary = true;
        return stamp; // unreadable: the same stamp while it stays so
    }
    return stampOfBytes(bytes);
}

void stampLevelFiles(Level& level) {
    level.mapStamp = fileStampOf(level.mapPath);
    level.flagsStamp = fileStampOf(level.flagsPath);
    level.objectsStamp = fileStampOf(level.objectsPath);
}

void stampSavedFiles(Level& level) {
    for (const OutputFile& output : levelSaveOutputs(level)) {
        FileStamp* stamp = recordedStamp(level, output.path);
        // A device written to stays one; a level that took no stamps takes none now.
        if (stamp != nullptr && stamp->taken && (!stamp->exists || stamp->ordinary)) {
            *stamp = stampOfBytes(output.bytes);
        }
    }
}

std::vector<std::string> filesChangedOnDisk(const Level& level) {
    std::vector<std::string> changed;
    for (const OutputFile& output : levelSaveOutputs(level)) {
        const FileStamp* recorded = recordedStamp(level, output.path);
        if (recorded == nullptr || !recorded->taken) {
            continue;
        }
        const FileStamp now = fileStampOf(output.path);
        // Only an ordinary file holds what another program wrote. A file gone since holds nothing to lose
        // (the save puts it back); a folder or a device in its place fails or takes the save on its own.
        if (now.ordinary && now != *recorded) {
            changed.push_back(output.path);
        }
    }
    return changed;
}

void divertLevelSave(const Level& level, const std::vector<std::string>& changed, std::string& error,
                     std::string& recovered) {
    std::string names;
    for (size_t k = 0; k < changed.size(); ++k) {
        names += (k == 0 ? "" : k + 1 == changed.size() ? " and " : ", ") + changed[k];
    }
    error = "error: " + names + (changed.size() == 1 ? " has" : " have") +
            " changed on disk since it was read or saved: not written over!";
    recoverEdits(level, error, recovered);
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
