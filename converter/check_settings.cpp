// gfxcut's settings checks: every value in range, and the options that do not go together refused.
#include "check_settings.h"
#include "format_text.h"
#include "screen_mode.h"

#include <cctype>
#include <cstring>
#include <filesystem>

// The checks run in a fixed order and the first fault met is returned, so settings with several
// faults report only the earliest one; an empty string means every check passed.
std::string checkSettings(const ConverterSettings& settings) {
    if (settings.mode < 0 || settings.mode > 2) {
        return formatText("invalid mode %d (-m takes 0, 1 or 2)", settings.mode);
    }
    if (settings.MULX < 1) {
        return formatText("invalid MULX %d (-x takes 1 or more)", settings.MULX);
    }
    if (settings.MULY < 1) {
        return formatText("invalid MULY %d (-y takes 1 or more)", settings.MULY);
    }
    // The fault found while scanning -p comes before the pen count check, so a list that could not
    // be read is never compared against the mode.
    if (!settings.penListFault.empty()) {
        return settings.penListFault;
    }
    // A -p list naming more pens than the mode can show is refused, with the list as given, its
    // count, the mode and the mode's pens.
    if (settings.penCount > pensOfMode(settings.mode)) {
        return formatText("pen list %s names %d pens, mode %d has %d", settings.penList,
                          static_cast<int>(settings.penCount), static_cast<int>(settings.mode),
                          static_cast<int>(pensOfMode(settings.mode)));
    }
    // The range is only checked when -t was given, since without it transparentPen stays -1.
    if (settings.transparentPenText != nullptr && settings.transparentPen >= pensOfMode(settings.mode)) {
        return formatText("invalid transparent pen %s (-t takes a pen from 0 to %d in mode %d)",
                          settings.transparentPenText, pensOfMode(settings.mode) - 1, settings.mode);
    }
    // A format text that is not "bin" but still left format at bin is one the scan did not
    // recognise; "bin" itself passes.
    if (settings.formatText != nullptr && std::strcmp(settings.formatText, "bin") != 0 &&
        settings.format == OutputFormat::bin) {
        return formatText("invalid format %s (-f takes bin, c, asm, sdas or scr)", settings.formatText);
    }
    // The same test as for the format: a -c text given while compression is still none names an
    // unknown method.
    if (settings.compressionText != nullptr && settings.compression == Compression::none) {
        return formatText("invalid compression %s (-c takes zx0)", settings.compressionText);
    }
    if (settings.format == OutputFormat::scr) {
        // A screen is the picture itself: nothing is cut, masked or turned.
        if (settings.transparentPenText != nullptr || settings.zigZag || settings.previewPath != nullptr) {
            // Only the first of -t, -z and -r that is set is named, in that order.
            return formatText("-f scr writes the picture as a screen: -%s does not apply to it",
                              settings.transparentPenText != nullptr ? "t"
                              : settings.zigZag                      ? "z"
                                                                     : "r");
        }
    }
    // -H needs -f scr, no compression and no appending, checked in that order.
    if (settings.amsdosHeader) {
        if (settings.format != OutputFormat::scr) {
            return "-H adds the AMSDOS header of a loading screen: it takes -f scr";
        }
        if (settings.compression != Compression::none) {
            return "-H is not for a compressed screen, which is not loaded where it is shown (leave out -c "
                   "or -H)";
        }
        if (settings.appendOutput) {
            return "-H starts the file with its header: it cannot append (leave out -a or -H)";
        }
    }
    if (settings.listingPath != nullptr) {
        // A path without an extension yields an empty string, which matches none of the four and
        // is refused.
        std::string extension = std::filesystem::path(settings.listingPath).extension().string();
        for (char& character : extension) {
            // The cast to unsigned char keeps negative char values out of tolower; lowering lets
            // "OUT.H" pass as ".h".
            character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
        }
        if (extension != ".h" && extension != ".s" && extension != ".asm" && extension != ".inc") {
            return formatText("listing %s has none of the extensions .h, .s, .asm, .inc (-l writes a C "
                              "header or an assembler include)",
                              settings.listingPath);
        }
    }
    return {};
}
