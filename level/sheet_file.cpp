// The tile sheet's file: found beside the description, stamped, and read again when the user asks or the
// file changes while the editor runs.
#include "level/files.h"

#include <filesystem>
#include <system_error>
#include <utility>

bool deriveSheetPath(const std::string& descriptionPath, std::string& sheetPath, std::string& error) {
    const char* const extensions[] = {".dib", ".bmp", ".png"};
    for (const char* extension : extensions) {
        sheetPath = replaceExtension(descriptionPath, extension);
        std::error_code code;
        // A path whose state cannot be told (a folder we may not search) is taken: loading says why.
        if (std::filesystem::exists(sheetPath, code) || code) {
            return true;
        }
    }
    sheetPath = replaceExtension(descriptionPath, extensions[0]);
    error = "error: cannot open " + sheetPath + "!\nnone of " + sheetPath + ", " +
            replaceExtension(descriptionPath, extensions[1]) + " and " +
            replaceExtension(descriptionPath, extensions[2]) + " exists";
    return false;
}

SheetStamp sheetFileStamp(const std::string& path) {
    SheetStamp stamp;
    std::error_code code;
    const auto written = std::filesystem::last_write_time(path, code);
    if (code) {
        return stamp;
    }
    stamp.exists = true;
    stamp.modified = static_cast<int64_t>(written.time_since_epoch().count());
    const auto size = std::filesystem::file_size(path, code);
    stamp.size = code ? -1 : static_cast<int64_t>(size);
    return stamp;
}

bool reloadSheet(Level& level, std::string& failure) {
    // Stamped before reading, so a change made while it is read shows as a change at the next look.
    const SheetStamp stamp = sheetFileStamp(level.sheetPath);
    Bitmap loaded;
    Bitmap scaled;
    std::string reason;
    // The size from the header first: a sheet too large once scaled is refused before it is decoded.
    int32_t width = 0;
    int32_t height = 0;
    const bool loadedWell = readPictureSize(level.sheetPath, width, height, reason) &&
                            scaledSheetFits(level.description, width, height, reason) &&
                            loadPicture(level.sheetPath, loaded, reason);
    level.sheetStamp = stamp; // a file that failed is not tried again until it changes again
    if (!loadedWell || !scaleSheet(level.description, loaded, scaled, reason)) {
        // The picture reader's reasons start with the path, which the line names already.
        const std::string prefix = level.sheetPath + ": ";
        if (reason.rfind(prefix, 0) == 0) {
            reason.erase(0, prefix.size());
        }
        failure = "error: cannot reload " + level.sheetPath + ", the old sheet stays: " + reason;
        return false;
    }
    level.sheet = std::move(scaled);
    return true;
}

bool sheetFileChanged(const Level& level) {
    return sheetFileStamp(level.sheetPath) != level.sheetStamp;
}
