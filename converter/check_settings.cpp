// gfxcut's settings checks: every value in range, and the options that do not go together refused.
#include "check_settings.h"
#include "format_text.h"
#include "option_values.h"
#include "screen_mode.h"

#include <cctype>
#include <cstring>
#include <filesystem>

std::string checkSettings(const ConverterSettings& settings) {
    if (!settings.numberFault.empty()) {
        return settings.numberFault;
    }
    if ((settings.mode < 0 || settings.mode > 2) && !settings.plusSprites) {
        return formatText("invalid mode %d (-m takes 0, 1 or 2)", settings.mode);
    }
    if (settings.MULX < 1 || settings.MULX > maximumMultiplier) {
        return formatText("invalid MULX %d (-x takes 1 to %d)", settings.MULX, maximumMultiplier);
    }
    if (settings.MULY < 1 || settings.MULY > maximumMultiplier) {
        return formatText("invalid MULY %d (-y takes 1 to %d)", settings.MULY, maximumMultiplier);
    }
    if (!settings.penListFault.empty()) {
        return settings.penListFault;
    }
    if (settings.penCount > pensOfMode(settings.mode)) {
        return formatText("pen list %s names %d pens, mode %d has %d", settings.penList,
                          static_cast<int>(settings.penCount), static_cast<int>(settings.mode),
                          static_cast<int>(pensOfMode(settings.mode)));
    }
    if (settings.transparentPenText != nullptr && settings.transparentPen >= pensOfMode(settings.mode)) {
        return formatText("invalid transparent pen %s (-t takes a pen from 0 to %d in mode %d)",
                          settings.transparentPenText, pensOfMode(settings.mode) - 1, settings.mode);
    }
    if (settings.formatText != nullptr && lowerCaseName(settings.formatText) != "bin" &&
        settings.format == OutputFormat::bin) {
        return formatText("invalid format %s (-f takes bin, c, asm, sdas or scr)", settings.formatText);
    }
    if (settings.compressionText != nullptr && settings.compression == Compression::none) {
        return formatText("invalid compression %s (-c takes zx0)", settings.compressionText);
    }
    if (settings.format == OutputFormat::scr) {
        // A screen is the picture itself: nothing is cut, masked or turned.
        if (settings.transparentPenText != nullptr || settings.zigZag || settings.previewPath != nullptr) {
            return formatText("-f scr writes the picture as a screen: -%s does not apply to it",
                              settings.transparentPenText != nullptr ? "t"
                              : settings.zigZag                      ? "z"
                                                                     : "r");
        }
    }
    if (settings.screenSyntaxText != nullptr) {
        if (settings.screenSyntax == OutputFormat::bin) {
            return formatText("invalid screen syntax %s (-S takes c, asm or sdas)",
                              settings.screenSyntaxText);
        }
        if (settings.format != OutputFormat::scr) {
            return "-S writes a loading screen as C or assembler: it takes -f scr";
        }
        if (settings.amsdosHeader) {
            return "-H heads a screen file that BASIC loads, not a source (leave out -H or -S)";
        }
        if (settings.appendOutput) {
            return "-S writes the screen as a source of its own: it cannot append (leave out -a or -S)";
        }
    }
    if (settings.ditheringText != nullptr) {
        if (settings.dithering == Dithering::none && std::strcmp(settings.ditheringText, "none") != 0) {
            return formatText("invalid dithering %s (-d takes fs, ordered or none)", settings.ditheringText);
        }
        if (settings.penList == nullptr) {
            return "-d dithers a picture over the pens' colours: it takes -p (a list, or auto)";
        }
    }
    if (settings.plusSprites) {
        // The sprite memory takes 16 x 16 pixels a byte each, pen 0 transparent: no mask, no line order, and
        // a sprite is placed to the pixel by the hardware.
        const char* option = settings.transparentPenText != nullptr ? "-t (pen 0 is transparent)"
                             : settings.zigZag                      ? "-z"
                             : settings.shiftCopies ? "-s (the hardware places a sprite on any pixel)"
                             : settings.format == OutputFormat::scr ? "-f scr"
                             : settings.autoPalette                 ? "-p auto (use -p plus)"
                                                                    : nullptr;
        if (option != nullptr) {
            return formatText("-m plus writes CPC Plus hardware sprites: %s does not apply to them", option);
        }
    }
    if (settings.plusPalette && settings.appendOutput) {
        return "-p plus cannot append (-a): the palette is chosen for this picture alone";
    }
    const bool copies = settings.uniqueBlocks != 0 || settings.mirrorCopies || settings.shiftCopies;
    if (settings.format == OutputFormat::scr && copies) {
        return formatText("-f scr writes the picture as a screen, not blocks: -%s does not apply to it",
                          settings.uniqueBlocks == 1   ? "u"
                          : settings.uniqueBlocks == 2 ? "U"
                          : settings.mirrorCopies      ? "M"
                                                       : "s");
    }
    if (settings.indexPath != nullptr && settings.uniqueBlocks == 0) {
        return "-i writes the index of unique blocks: it takes -u or -U";
    }
    if (settings.indexPath != nullptr && settings.format != OutputFormat::bin) {
        return "-i is the index file of a raw target: the C and assembler targets hold their index arrays";
    }
    if (settings.uniqueBlocks != 0 && settings.format == OutputFormat::bin && settings.indexPath == nullptr) {
        return formatText("-%c with a raw target writes its index to a file of its own: name it with -i "
                          "file",
                          settings.uniqueBlocks == 2 ? 'U' : 'u');
    }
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
        std::string extension = std::filesystem::path(settings.listingPath).extension().string();
        for (char& character : extension) {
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
