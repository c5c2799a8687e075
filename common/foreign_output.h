// Which existing files an output never writes over: a file that clearly holds something of the user's
// (a picture, a cut script, a tile description, a Tiled map) rather than an earlier output of ours.
#pragma once

#include <string>

// What an output writes itself, so that such a file stays replaceable: a cut script made by mapexport
// (its "made by mapexport" line), or a Tiled map (mapexport -f tmx).
enum class OwnOutput { bytesOrSource, mapexportCutScript, tiledMap };

// What the regular file at path clearly holds, when it is none of the output's own kind: "a BMP picture",
// "a PNG picture", "a cut script", "a tile description" or "a Tiled map". Empty for anything else, for a
// missing file, a device or a file that cannot be read: those are left to the writing.
std::string foreignContent(const std::string& path, OwnOutput own);

// The refusal for such a file: "PATH holds a cut script: not written over", or empty.
std::string foreignOutputProblem(const std::string& path, OwnOutput own);
