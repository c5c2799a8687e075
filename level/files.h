// The level's files: the tile description, the sheet and the map read, the sheet read again when it
// changes, the map written back safely or, failing that, to a recovery file. The editor's core does no
// file work of its own: the session and the programs do it through these functions.
#pragma once

#include "file_error.h"
#include "graphics/graphics.h"
#include "level/level.h"
#include "output_files.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The description file being read, whether end of file has been met, and the lines read so far.
struct TilReader {
    std::FILE* file = nullptr;
    bool endOfFile = false;
    int32_t line = 1;            // the line of the next character
    int32_t numberLine = 0;      // the line the last number began on, 0 when it was read at end of file
    bool begun = false;          // a first character has been read (a byte-order mark may only come first)
    bool lineStart = true;       // the next character begins a line
    TilText text = TilText::end; // what the last number's text held
    bool moreNumbers = false;    // the last number was followed, past spaces or tabs, by more digits
};

// The next number of the file: digits up to a comma, a line feed or end of file; any other character
// starts a comment that runs to the end of the line. 0 at and after end of file. A UTF-8 byte-order mark
// at the very start is skipped.
int32_t readTilNumber(TilReader& reader);

// Refuse a description outside the ranges the editor relies on; error names the file and the field, and
// the line of the field when lines are given, saying so when that line held no number and counted as 0.
bool checkTileDescription(const TileDescription& description, const std::string& path, std::string& error,
                          const TileDescriptionLines* lines = nullptr);

// ---- Tile description file ----

// Read the header into description and the metatile table into pieceTable, and derive brushMask; the
// lines of the numbers go to descriptionLines. On failure (cannot open, a read error, more numbers than
// the table holds) error is the line to print. Slips that still read add lines to warnings: a table that
// is not a whole number of metatiles, numbers separated by spaces (only the first counts), and blank,
// comment or empty numbers that count as 0 where more numbers follow (each shifts everything after it).
bool loadTileDescription(Level& level, const std::string& path, std::string& error);

// Add a warning when a piece of the table lies wholly or partly outside a sheet of this size (in sheet
// pixels, before scaling): it is drawn black there.
void warnAboutPiecesOutsideTheSheet(Level& level, int32_t sheetWidth, int32_t sheetHeight);

// ---- Reading and writing the level ----

// The path with everything from its last '.' on replaced by extension (".dib", ".map").
std::string replaceExtension(const std::string& path, const char* extension);

// The paths a run starts from, as the command line gives them: a "-" sheet or map is derived from the
// description's path (which then needs an extension).
struct LevelPaths {
    std::string sheet;
    std::string description;
    std::string map;
};

// Read a level as mapedit starts: derived paths, sheet, description, map, the sheet scaled, and a refusal
// of a description whose window would be too large. A map file of another size than the map leaves a
// line in warnings; the bytes past the map are kept in mapTail. The sheet as its file holds it, before the
// description's scaling, is left in loadedSheet.
bool loadLevel(Level& level, const LevelPaths& paths, Bitmap& loadedSheet, std::string& error);

// Read the map file (level.mapPath) as loadLevel does: the first mapWidth x mapHeight bytes, missing
// cells 0, the bytes past the map kept in mapTail; a file of another size leaves a line in warnings, a
// file that holds a picture is refused.
bool readMapFile(Level& level, std::string& error);

// Refuse a map path that is the sheet's or the description's file (whatever the spelling): the map would
// be written over it. loadLevel does this before reading the map.
bool checkMapIsNoOtherInput(const Level& level, std::string& error);

// Write this level's map to its file (mapPath): the cells, then the bytes the file held past them, whole
// or not at all (the old map stays as it was), and in the same transaction the flags file when the flags
// changed and the objects file when the objects did (levelSaveOutputs). The error says why it could not be
// written.
FileError writeLevelMap(const Level& level);

// The same, and when they cannot be written the cells go to a recovery file instead (and changed flags to
// one of their own); error then holds the lines to print (the path and why, and where the edits were
// saved instead). When a file the save would write has been changed on disk by another program since the
// level read or wrote it (filesChangedOnDisk), none is written: the edits go to the recovery files and
// error names the changed file.
bool saveLevelMap(const Level& level, std::string& error);

// The stamp of the file at path as it is now.
FileStamp fileStampOf(const std::string& path);

// Stamp the map, flags and objects files as they are now: the level has just read them.
void stampLevelFiles(Level& level);

// After a save wrote them: the stamps of the files it wrote, from the bytes written.
void stampSavedFiles(Level& level);

// The paths of the files a save would write now (levelSaveOutputs) that differ from their stamps, map
// first; empty when the save may go ahead.
std::vector<std::string> filesChangedOnDisk(const Level& level);

// The save when filesChangedOnDisk names a file: every file the save would write goes to a recovery file
// instead, the files on disk stay as they are. error holds the lines to print; the map's recovery file, or
// empty, is left in recovered.
void divertLevelSave(const Level& level, const std::vector<std::string>& changed, std::string& error,
                     std::string& recovered);

// What the level's map file holds: the cells, then the bytes the file held past them.
std::string mapFileBytes(const Level& level);

// The line of a failed save: "error: cannot write PATH: REASON!".
std::string saveFailureLine(const FileError& fault);

// ---- Metatile flags ----

// Read the flags file beside the description (level.flagsPath, set here): absent means no flags. On
// failure (cannot read, bad text) error is the line to print and the level's flags stay as they were.
bool loadMetatileFlags(Level& level, std::string& error);

// Whether the flags differ from what the flags file holds, so that saving must write it.
bool metatileFlagsChanged(const Level& level);

// The flags file's text, to be written with the map when metatileFlagsChanged.
std::string metatileFlagsFileText(const Level& level);

// The outputs a save writes in one transaction: the map, and the flags file when its flags changed.
std::vector<OutputFile> levelSaveOutputs(const Level& level);

// After a save: the flags file now holds the level's flags.
inline void markFlagsSaved(Level& level) {
    level.flagsInFile = level.flags;
}

// ---- Tile sheet ----

// Where a "-" sheet argument leads: the description path with its extension replaced by ".dib", or where
// that file does not exist ".bmp", then ".png". When none exists, sheetPath is the ".dib" one and error
// holds the lines to print, naming what was tried.
bool deriveSheetPath(const std::string& descriptionPath, std::string& sheetPath, std::string& error);

// The sheet file's stamp as it is now.
SheetStamp sheetFileStamp(const std::string& path);

// Whether a sheet of width x height pixels, scaled as the description lays it out, can sensibly be
// allocated: checked from the picture's header before its pixels are read; reason as scaleSheet gives it.
bool scaledSheetFits(const TileDescription& description, int32_t width, int32_t height, std::string& reason);

// The loaded sheet scaled as the description lays it out (pixel scales and zoom). False when the size
// cannot sensibly be allocated; reason then names the size and the limits.
bool scaleSheet(const TileDescription& description, const Bitmap& loaded, Bitmap& scaled,
                std::string& reason);

// Read the sheet file again and scale it (the editor's Ctrl+R); true when the level now holds it. When it
// cannot be loaded (half written, broken, gone) the old sheet stays, nothing else changes, and failure holds
// the line to show ("error: cannot reload ..., the old sheet stays: ..."). Either way the file is not tried
// again by sheetFileChanged until it changes again.
bool reloadSheet(Level& level, std::string& failure);

// A look at the sheet file (mapedit's when its window gains the focus, and each second while it is
// idle): true when the file has changed since it was last read, so it is to be reloaded.
bool sheetFileChanged(const Level& level);
