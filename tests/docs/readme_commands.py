#!/usr/bin/env python3
# Runs every command block of README.md in a scratch copy of examples/, so a command that went stale fails.
#
# README.md marks each fenced block by its language, and this test refuses any other mark:
#   ```sh       run: bash with -e and -o pipefail, block after block in the README's order, all in one
#               scratch folder that holds a copy of examples/ and a build/ whose bin/ holds the built
#               programs (bin/ is on PATH too). mapedit there is mapedit-headless reading no key: it
#               loads its files, checks them and closes as the window would, with no display needed.
#   ```c        compiled: a C fragment, against the headers the blocks before it wrote (every folder of
#               the scratch copy that holds a .h is on the include path, the one written last first),
#               by GCC with warnings as errors and by SDCC for the Z80.
#   ```console  shown, never run: set-up that installs packages or builds (Quick start, installing,
#               Windows, development).
# A code block indented by four spaces is refused as well, so no command of the README escapes this test.
#
# Usage: readme_commands.py README.md EXAMPLES_DIR BIN_DIR (the README as the source tree or an install holds it)
import os
import re
import shutil
import subprocess
import sys
import tempfile

PROGRAMS = ("gfxcut", "mapedit-headless", "maprender", "mapexport", "mapimport")
LANGUAGES = ("sh", "c", "console")
README = "README.md"  # the path given, for the messages


def blocks(text):
    """The fenced blocks of a Markdown text as (line number, language, body); faults as a list of lines."""
    found, faults = [], []
    lines = text.split("\n")
    index = 0
    previous_blank = True
    while index < len(lines):
        line = lines[index]
        fence = re.match(r"^```(.*)$", line)
        if fence:
            language = fence.group(1).strip()
            start = index + 1
            index += 1
            while index < len(lines) and lines[index] != "```":
                index += 1
            if index == len(lines):
                faults.append(f"{README} line {start}: a fence that never closes")
                break
            if language not in LANGUAGES:
                faults.append(f"{README} line {start}: a block marked '{language}', not one of {', '.join(LANGUAGES)}")
            found.append((start, language, "\n".join(lines[start:index]) + "\n"))
            previous_blank = False
        elif line.startswith("    ") and line.strip() and previous_blank:
            faults.append(f"{README} line {index + 1}: an indented code block; put commands in a fence")
            previous_blank = False
        else:
            previous_blank = not line.strip()
        index += 1
    return found, faults


def scratch_folder(examples, bin_dir):
    root = tempfile.mkdtemp(prefix="cpctiles-readme-")
    shutil.copytree(examples, os.path.join(root, "examples"))
    bin_copy = os.path.join(root, "build", "bin")
    os.makedirs(bin_copy)
    for program in PROGRAMS:
        os.symlink(os.path.join(bin_dir, program), os.path.join(bin_copy, program))
    headless = os.path.join(bin_dir, "mapedit-headless")
    with open(os.path.join(bin_copy, "mapedit"), "w", encoding="utf-8") as stand_in:
        stand_in.write(f"#!/bin/sh\n# mapedit without a display: the same editor, closed at once\n"
                       f"exec '{headless}' \"$@\" </dev/null\n")
    os.chmod(os.path.join(bin_copy, "mapedit"), 0o755)
    return root, bin_copy


def header_folders(root):
    """Every folder that holds a .h, the one with the newest header first: a fragment sees what was just written."""
    newest = {}
    for folder, _, names in os.walk(root):
        for name in names:
            if name.endswith(".h"):
                written = os.stat(os.path.join(folder, name)).st_mtime_ns
                newest[folder] = max(newest.get(folder, 0), written)
    return sorted(newest, key=lambda folder: -newest[folder])


def report(what, line, body, result):
    print(f"FAIL: {README} line {line}: {what} (status {result.returncode})\n{body}")
    print("-- standard output:\n" + result.stdout.decode(errors="replace"))
    print("-- standard error:\n" + result.stderr.decode(errors="replace"))


def main():
    global README
    README, examples, bin_dir = sys.argv[1:4]
    with open(README, encoding="utf-8") as source:
        found, faults = blocks(source.read())
    for fault in faults:
        print("FAIL: " + fault)
    root, bin_copy = scratch_folder(examples, os.path.abspath(bin_dir))
    environment = dict(os.environ, PATH=bin_copy + os.pathsep + os.environ.get("PATH", ""))
    failed = bool(faults)
    try:
        for number, (line, language, body) in enumerate(found):
            if language == "sh":
                result = subprocess.run(["bash", "-e", "-o", "pipefail", "-c", body], cwd=root, env=environment,
                                        stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
                if result.returncode != 0:
                    report("the commands failed", line, body, result)
                    failed = True
                else:
                    print(f"ok: {README} line {line}: {len(body.splitlines())} lines of commands")
            elif language == "c":
                fragment = os.path.join(root, f"readme_fragment_{number}.c")
                with open(fragment, "w", encoding="utf-8") as out:
                    out.write(body)
                includes = [f"-I{folder}" for folder in header_folders(root)]
                compilers = [
                    ["gcc", "-std=c99", "-Wall", "-Wextra", "-Werror", "-c", "-o", fragment + ".o"],
                    ["sdcc", "-mz80", "--Werror", "-c", "-o", fragment[:-2] + ".rel"],
                ]
                for compiler in compilers:
                    result = subprocess.run(compiler + includes + [fragment], cwd=root, capture_output=True,
                                            timeout=120)
                    if result.returncode != 0:
                        report(f"{compiler[0]} refused the C fragment", line, body, result)
                        failed = True
                    else:
                        print(f"ok: {README} line {line}: the C fragment compiles with {compiler[0]}")
    finally:
        shutil.rmtree(root, True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
