// The map programs' shared command-line texts and printers.
#include "command_line.h"

#include "level/layout.h"
#include "option_values.h"

#include <cstdio>
#include <cstring>

void printLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    // Flushed at once so the line shows even while the program keeps running and standard output
    // is not a terminal.
    std::fflush(stdout);
}

void printWarning(const std::string& line) {
    // Standard output goes out first, so a warning never appears before lines printed ahead of it
    // on a shared terminal.
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", line.c_str());
}

const char* invocationName(int argc, const char* const* argv, const ProgramText& program) {
    // argc is checked before argv[0] is read, and a null argv[0] also falls back to program.name.
    return argc > 0 && argv[0] != nullptr ? argv[0] : program.name;
}

std::string usageLine(const char* invocation, const ProgramText& program) {
    return std::string("usage: ") + invocation + " " + program.arguments;
}

bool answerHelpOrVersion(int argc, const char* const* argv, const ProgramText& program) {
    // Only a lone argument counts: "PROGRAM --help x" returns false and is left to the program's
    // own scan.
    if (argc != 2) {
        return false;
    }
    if (std::strcmp(argv[1], "--help") == 0) {
        // Usage line, a blank line, then the help text with no line end added, so program.help
        // carries its own.
        std::printf("%s\n\n%s", usageLine(invocationName(argc, argv, program), program).c_str(),
                    program.help);
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", program.name, CPCTILES_VERSION);
        return true;
    }
    return false;
}

int refuseCommandLine(const char* invocation, const ProgramText& program, const std::string& problem) {
    // The usage line goes to standard output and the two warnings to standard error; printWarning
    // flushes standard output first, so they appear in this order.
    printLine(usageLine(invocation, program));
    printWarning(problem);
    printWarning(std::string(invocation) + " --help lists every option");
    return 1;
}

std::string pathCountProblem(const std::vector<std::string>& paths, const std::vector<const char*>& names) {
    // With the right count nothing is checked further, so "-x" among the right number of paths is
    // taken as a path.
    if (paths.size() == names.size()) {
        return "";
    }
    for (const std::string& path : paths) {
        // The size check keeps a lone "-" from counting as an unknown option.
        if (path.size() > 1 && path[0] == '-') {
            return "unknown option " + path;
        }
    }
    if (paths.size() < names.size()) {
        // names[paths.size()] is the first name with no path: names {sheet, description, map} with
        // two paths gives "missing the map path".
        return std::string("missing the ") + names[paths.size()] + " path";
    }
    const size_t extra = paths.size() - names.size();
    // For example, 3 names and 5 paths give extra 2 and "2 paths too many".
    return extra == 1 ? "one path too many" : std::to_string(extra) + " paths too many";
}

std::string descriptionPathProblem(const std::string& descriptionPath) {
    // Any dot counts, even one in a folder name: "maps.v/level" passes.
    if (descriptionPath.find('.') != std::string::npos) {
        return "";
    }
    return "the tile description " + descriptionPath + " has no extension to derive the other paths from";
}

bool readScale(const char* text, int32_t& scale) {
    int64_t value = 0;
    // No sign, 1 to pictureSideLimit; scale is written only on success and keeps its value
    // otherwise.
    if (readOptionNumber(text, 1, pictureSideLimit, false, value) != NumberReading::number) {
        return false;
    }
    scale = static_cast<int32_t>(value);
    return true;
}
