// gfxcut's loading screen (-f scr) and its AMSDOS header (-H), built from the packed picture.
#include "screen_run.h"
#include "format_text.h"
#include "screen.h"
#include "screen_mode.h"

#include <filesystem>

std::string buildLoadingScreen(Converter& converter, const ConverterSettings& settings) {
    // This is the screen width in pixels: 160, 320 or 640 in modes 0, 1 and 2, and 80 for a Plus
    // sprite.
    const std::int32_t screenWidth = screenLineBytes * pixelsPerByte(settings.mode);
    const std::string source = std::filesystem::path(settings.sourcePath).filename().string();
    if (converter.pictureWidth > screenWidth || converter.pictureHeight > screenLines) {
        return formatText("picture %s is %d x %d pixels, larger than the mode %d screen of %d x %d",
                          source.c_str(), static_cast<int>(converter.pictureWidth),
                          static_cast<int>(converter.pictureHeight), static_cast<int>(settings.mode),
                          static_cast<int>(screenWidth), static_cast<int>(screenLines));
    }
    // Packed rows past the picture were zeroed when the source was read, so the margin packs pen
    // 0.
    if (converter.pictureWidth < screenWidth || converter.pictureHeight < screenLines) {
        converter.warnings.push_back(formatText(
            "picture %s is %d x %d pixels, smaller than the mode %d screen of %d x %d: the rest is pen 0",
            source.c_str(), static_cast<int>(converter.pictureWidth),
            static_cast<int>(converter.pictureHeight), static_cast<int>(settings.mode),
            static_cast<int>(screenWidth), static_cast<int>(screenLines)));
    }
    // All 200 rows are taken, whatever the picture's height. Only the first 80 bytes of each
    // packedRowBytes-wide row are used.
    buildScreen(&converter.packedPicture[0][0], packedRowBytes, screenLines, converter.outputBuffer);
    // runConverter builds the header after this, so the header's length is these 16384 bytes.
    converter.outputPosition = screenBytes;
    return {};
}

std::string buildTargetHeader(const Converter& converter, const ConverterSettings& settings,
                              unsigned char* header) {
    char name[11];
    std::string failure = amsdosName(settings.targetPath, name);
    if (failure.empty()) {
        // The screen loads at &C000 with entry 0.
        buildAmsdosHeader(name, static_cast<std::uint32_t>(converter.outputPosition), screenAddress, 0,
                          header);
    }
    return failure;
}
