// The portable drawing layer of the level, the editor and the map programs: bitmaps of 32-bit pixels, a
// canvas with the drawing operations the map view needs, picture loading, nearest-neighbour scaling, and
// where a canvas stands in a larger window.
//
// These functions (canvas.cpp, picture.cpp, scale.cpp) are shared by the core and every backend. The
// window itself is each backend's own: platform/window.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture: width x height pixels 0x00RRGGBB (the top byte is always 0), row-major, top row first,
// no padding between rows. An empty bitmap has width and height 0 and no pixels.
struct Bitmap {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

// How a block copy writes its pixels.
enum class Blit : uint8_t {
    copy,     // the source as it is
    inverted, // every pixel's red, green and blue inverted
};

// Copy the width x height block at (sourceX, sourceY) of source to (x, y) of destination, plain or
// inverted. Clipped to the destination; source pixels outside the source read as black (so an inverted
// copy shows them white). Nothing when width or height is 0 or less.
void blitBlock(Bitmap& destination, int32_t x, int32_t y, int32_t width, int32_t height, const Bitmap& source,
               int32_t sourceX, int32_t sourceY, Blit operation);

// A rectangle as the default pen and brush draw it: it covers x from left to right - 1 and y from top to
// bottom - 1 (corners given the wrong way round are swapped first); its outermost row and column of
// pixels on each side are black, the inside white. Nothing when its width or height is 0. Clipped to the
// destination.
void drawRectangle(Bitmap& destination, int32_t left, int32_t top, int32_t right, int32_t bottom);

// Load a BMP (1, 4, 8, 16, 24, 32 bits per pixel, palettes, bit fields, bottom-up and top-down) or PNG
// file. On failure picture is left empty, reason says why, and the result is false.
bool loadPicture(const std::string& path, Bitmap& picture, std::string& reason);

// The size a BMP or PNG file's header gives, from its first bytes only: callers check it before the whole
// picture is read and decoded. False, with the reason naming path, as loadPicture would fail on a file
// that is neither or whose header is broken.
bool readPictureSize(const std::string& path, int32_t& width, int32_t& height, std::string& reason);

// Scale source to width x height by nearest neighbour, exactly: destination pixel (x, y) takes source
// pixel (x * source.width / width, y * source.height / height), in 64-bit arithmetic. A width or height
// of 0 or less gives an empty bitmap; an empty source gives a black bitmap of the asked size. The caller
// checks that the size can sensibly be allocated.
Bitmap scalePicture(const Bitmap& source, int32_t width, int32_t height);

// ---- Showing a canvas in a window, for the backends ----

// How a canvas is shown in a window that may be larger: scaled by the largest whole factor that fits (at
// least 1), centred (never further left or up than the window's corner), the rest black.
struct CanvasPlacement {
    int32_t scale = 1;
    int32_t left = 0;
    int32_t top = 0;
};

inline CanvasPlacement placeCanvas(int32_t windowWidth, int32_t windowHeight, int32_t canvasWidth,
                                   int32_t canvasHeight) {
    CanvasPlacement placement;
    if (canvasWidth < 1 || canvasHeight < 1) {
        return placement;
    }
    const int32_t across = windowWidth / canvasWidth;
    const int32_t down = windowHeight / canvasHeight;
    placement.scale = across < down ? across : down;
    if (placement.scale < 1) {
        placement.scale = 1;
    }
    const int32_t left = (windowWidth - canvasWidth * placement.scale) / 2;
    const int32_t top = (windowHeight - canvasHeight * placement.scale) / 2;
    placement.left = left > 0 ? left : 0;
    placement.top = top > 0 ? top : 0;
    return placement;
}

// A window position as a canvas position: rounded down, so a point left of or above the canvas comes out
// negative; the result is kept within 16 bits, where a point outside the canvas still lies outside.
inline void windowToCanvas(const CanvasPlacement& placement, int32_t x, int32_t y, int32_t& canvasX,
                           int32_t& canvasY) {
    const auto down = [](int32_t value, int32_t scale) {
        const int32_t q = value / scale;
        return value % scale < 0 ? q - 1 : q;
    };
    const auto clamp16 = [](int32_t value) {
        return value < -32768 ? -32768 : value > 32767 ? 32767 : value;
    };
    canvasX = clamp16(down(x - placement.left, placement.scale));
    canvasY = clamp16(down(y - placement.top, placement.scale));
}
