// Fuzz target: gfxcut's -p list, read and checked for a mode, then a colour matched against its pens.
#include "check_settings.h"
#include "converter_settings.h"
#include "firmware_colours.h"
#include "screen_mode.h"
#include "source_picture.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte picks the mode (0-2) and, with the next three, a colour; the rest is the list.
    const std::string list(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Up to the first zero byte, as an argument would be.
    const std::string text = list.substr(0, list.find('\0'));
    ConverterSettings settings;
    settings.mode = data[0] % 3;
    settings.penList = text.c_str();
    const std::string failure = readPenList(text.c_str(), settings.penColours, settings.penCount);
    settings.penListFault = failure; // as the argument scan keeps it
    const std::string checked = checkSettings(settings);
    if (failure.empty()) {
        if (settings.penCount < 1 || settings.penCount > 16) {
            std::abort();
        }
        for (std::int32_t pen = 0; pen < settings.penCount; ++pen) {
            if (settings.penColours[pen] < 0 || settings.penColours[pen] > 26) {
                std::abort();
            }
        }
        // The mode's check refuses exactly the lists with more pens than the mode has.
        if (checked.empty() != (settings.penCount <= pensOfMode(settings.mode))) {
            std::abort();
        }
        std::uint32_t colour = 0;
        for (size_t i = 0; i < 4 && i < size; ++i) {
            colour = colour << 8 | data[i];
        }
        const std::int32_t pen = nearestPen(settings, colour);
        if (pen < 0 || pen >= settings.penCount) {
            std::abort();
        }
    } else if (checked != failure) {
        std::abort(); // the settings check reports the list's own fault
    }
    return 0;
}
