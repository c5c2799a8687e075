// What mapedit, mapedit-headless, maprender, mapexport and mapimport share on their command line: --help and
// --version, the usage line with a line that names what is wrong, and the two printers, their only way to the
// terminal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A line (given without its line end) on standard output at once: the window may stay open long after.
void printLine(const std::string& line);

// A line on standard error, after whatever standard output holds: warnings and what is wrong with a
// command line, while standard output keeps its one line.
void printWarning(const std::string& line);

// One program's texts: its name, what follows "usage: PROGRAM " on the usage line, and the --help text
// after that line.
struct ProgramText {
    const char* name;
    const char* arguments;
    const char* help;
};

// The usage line: "usage: INVOCATION ARGUMENTS".
std::string usageLine(const char* invocation, const ProgramText& program);

// --help or --version as the only argument: its text printed, true (the run ends with status 0).
bool answerHelpOrVersion(int argc, const char* const* argv, const ProgramText& program);

// A wrong command line: the usage line on standard output; on standard error the problem and
// "INVOCATION --help lists every option". Returns the exit status, 1.
int refuseCommandLine(const char* invocation, const ProgramText& program, const std::string& problem);

// What is wrong with a command line that gave these paths where the program takes one for each of
// names ("tile sheet", "tile description", "map", ...): "missing the map path", "one path too many", or
// empty when the count is right. An argument that looks like an option names the problem first when the
// count is wrong: "unknown option -x".
std::string pathCountProblem(const std::vector<std::string>& paths, const std::vector<const char*>& names);

// The description path's problem: a "-" sheet or map is derived from it, which needs an extension.
std::string descriptionPathProblem(const std::string& descriptionPath);

// The invocation name: argv[0], or the program's name when there is none.
const char* invocationName(int argc, const char* const* argv, const ProgramText& program);

// The scale of -s (maprender, mapimport): decimal digits only, 1 to the largest picture side; false for
// anything else.
bool readScale(const char* text, int32_t& scale);
