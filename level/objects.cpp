// The objects file beside a map: its name, its lines read into the level's objects with every fault
// named by file and line, and the text written back when the objects were edited.
#include "level/objects.h"

#include "level/level.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>

std::string objectsPathFor(const std::string& mapPath) {
    // Both separators count, so a Windows-style path finds its file name too.
    const std::string::size_type slash = mapPath.find_last_of("/\\");
    const std::string::size_type dot = mapPath.rfind('.');
    const std::string::size_type nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The dot counts only inside the file name: "dir/level.map" gives "dir/level.objects",
    // "maps.v/level" gives "maps.v/level.objects", and ".map" gives ".map.objects".
    const bool extension = dot != std::string::npos && dot > nameStart; // ".map" alone is a name
    return (extension ? mapPath.substr(0, dot) : mapPath) + ".objects";
}

bool isObjectTypeName(const std::string& name) {
    // "type" is refused as a name because a line starting with it is always read as a type
    // declaration, never as an object.
    if (name.empty() || name == "type") {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        if (!letter && !(i > 0 && c >= '0' && c <= '9')) {
            return false;
        }
    }
    return true;
}

namespace {

// A whole decimal number from 0 to limit; false for anything else.
bool readNumber(const std::string& word, int64_t limit, int32_t& value) {
    // Nine digits at most keeps number far below the int64_t range, and also below int32_t for the
    // cast after the limit test.
    if (word.empty() || word.size() > 9) {
        return false;
    }
    int64_t number = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') {
            return false;
        }
        number = number * 10 + (c - '0');
    }
    if (number > limit) {
        return false;
    }
    value = static_cast<int32_t>(number);
    return true;
}

int32_t typeNumber(const LevelObjects& objects, const std::string& name) {
    for (size_t i = 0; i < objects.types.size(); ++i) {
        if (objects.types[i] == name) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

} // namespace

bool parseObjects(const std::string& text, const std::string& path, int32_t mapWidth, int32_t mapHeight,
                  LevelObjects& objects, std::string& error) {
    // Parsed into a local value and moved into objects only at the end, so a failed parse leaves
    // objects as the caller had it.
    LevelObjects read;
    std::istringstream lines(text);
    std::string line;
    int32_t lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        const std::string where = "error: " + path + ":" + std::to_string(lineNumber) + ": ";
        // A UTF-8 byte order mark is stripped from the first line only.
        if (lineNumber == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            line.erase(0, 3);
        }
        if (const std::string::size_type comment = line.find('#'); comment != std::string::npos) {
            line.resize(comment);
        }
        // Reading words with >> treats the '\r' that getline leaves on CRLF lines as whitespace,
        // so both line endings parse.
        std::istringstream wordStream(line);
        std::vector<std::string> words;
        for (std::string word; wordStream >> word;) {
            words.push_back(word);
        }
        if (words.empty()) {
            continue;
        }
        if (words[0] == "type") {
            if (words.size() != 2 || !isObjectTypeName(words[1])) {
                error = where + "a type line is \"type NAME\", NAME a letter or _ then letters, digits, _!";
                return false;
            }
            // A type's number is its position among the declarations, and object lines refer to it
            // by that number.
            if (typeNumber(read, words[1]) >= 0) {
                error = where + "type " + words[1] + " is declared twice!";
                return false;
            }
            if (static_cast<int32_t>(read.types.size()) == objectTypeLimit) {
                error = where + "type " + words[1] + " is one too many: at most " +
                        std::to_string(objectTypeLimit) + " types!";
                return false;
            }
            read.types.push_back(words[1]);
            continue;
        }
        MapObject object;
        object.type = typeNumber(read, words[0]);
        if (object.type < 0) {
            error = where + "type " + words[0] + " is not declared (a \"type " + words[0] +
                    "\" line must come first)!";
            return false;
        }
        // Column and row accept up to 99999 here and are then checked against the map's size. With
        // digits only, they are never negative.
        if (words.size() < 3 || !readNumber(words[1], 99999, object.column) ||
            !readNumber(words[2], 99999, object.row)) {
            error = where + "an object line is \"TYPE COLUMN ROW\", then up to " +
                    std::to_string(objectNumberCount) + " numbers!";
            return false;
        }
        if (object.column >= mapWidth || object.row >= mapHeight) {
            error = where + "object " + words[0] + " at (" + words[1] + "," + words[2] +
                    ") lies outside the " + std::to_string(mapWidth) + " x " + std::to_string(mapHeight) +
                    " map!";
            return false;
        }
        // The count of extra numbers is checked only after the position, so a line too long and
        // out of the map reports the position.
        if (words.size() > 3 + static_cast<size_t>(objectNumberCount)) {
            error = where + "object " + words[0] + " has more than " + std::to_string(objectNumberCount) +
                    " numbers!";
            return false;
        }
        for (size_t i = 3; i < words.size(); ++i) {
            int32_t value = 0;
            if (!readNumber(words[i], 255, value)) {
                error = where + "number " + words[i] + " of object " + words[0] + " is not 0 to 255!";
                return false;
            }
            object.numbers[i - 3] = static_cast<uint8_t>(value);
        }
        // Checked before the push, so the error names the line of the first object past
        // objectLimit.
        if (static_cast<int32_t>(read.objects.size()) == objectLimit) {
            error = where + "one object too many: at most " + std::to_string(objectLimit) + "!";
            return false;
        }
        read.objects.push_back(object);
    }
    objects = std::move(read);
    return true;
}

std::string objectsText(const LevelObjects& objects) {
    std::string text = objectsFileHeader;
    for (const std::string& type : objects.types) {
        text += "type " + type + "\n";
    }
    for (const MapObject& object : objects.objects) {
        text += objects.types[static_cast<size_t>(object.type)] + " " + std::to_string(object.column) + " " +
                std::to_string(object.row);
        // Trailing zero numbers are dropped: numbers 4 0 7 0 give "4 0 7". Zeros before a nonzero
        // number are kept, so the positions stay.
        int32_t used = objectNumberCount;
        while (used > 0 && object.numbers[used - 1] == 0) {
            --used;
        }
        for (int32_t i = 0; i < used; ++i) {
            text += ' ';
            text += std::to_string(object.numbers[i]);
        }
        text += "\n";
    }
    return text;
}

bool readObjectsFile(const std::string& path, int32_t mapWidth, int32_t mapHeight, LevelObjects& objects,
                     bool& exists, std::string& error) {
    // Emptied first, so a missing file leaves no objects; a map without an objects file is not an
    // error.
    objects = LevelObjects{};
    std::error_code code;
    // The error_code form does not throw; if the existence test itself fails, the file is treated
    // as absent.
    exists = std::filesystem::exists(path, code);
    if (!exists) {
        return true;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error =
            "error: cannot open " + path + "!\n" + std::error_code(errno, std::generic_category()).message();
        return false;
    }
    std::string text;
    char buffer[4096];
    size_t count = 0;
    // Reading stops once the text has reached 16 MiB (1 << 24 bytes). The last buffer can carry it
    // up to 4095 bytes past that, and any bytes beyond are not read.
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() < (size_t{1} << 24)) {
        text.append(buffer, count);
    }
    // The error flag is taken before fclose, which ends the stream it is read from.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = "error: cannot read " + path + "!";
        return false;
    }
    return parseObjects(text, path, mapWidth, mapHeight, objects, error);
}

bool readLevelObjects(Level& level, std::string& error) {
    // The path always follows the map's, so loading another map also moves its objects file.
    level.objectsPath = objectsPathFor(level.mapPath);
    bool exists = false;
    if (!readObjectsFile(level.objectsPath, level.description.mapWidth, level.description.mapHeight,
                         level.objects, exists, error)) {
        return false;
    }
    // The saved copy matches the loaded objects, so objectsToWrite reports nothing to write until
    // an edit. On failure, level.objects has already been emptied and savedObjects is left as it
    // was.
    level.savedObjects = level.objects;
    return true;
}

bool objectsToWrite(const Level& level, std::string& text) {
    // When nothing changed, text is left as the caller passed it.
    if (level.objects == level.savedObjects) {
        return false;
    }
    text = objectsText(level.objects);
    return true;
}
