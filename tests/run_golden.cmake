# Runs one golden case of a program (gfxcut, mapexport) and compares its standard output, exit status and
# files with the case's.
#
# Every case runs in a fresh folder, which holds a copy of each file INPUTS names (globs separated by "|",
# optional: mapexport's cases name the bundled examples and their data plainly). In the folder CASE_DIR,
# the case CASE is made of:
#   CASE.args    the arguments, on one line; {source} stands for the case's picture, {target} for the
#                target file, {dir} for the folder the program runs in
#   CASE.bmp     the source picture (optional), copied to the run folder as source.bmp
#   CASE.png     or a PNG source picture, copied as source.png
#   CASE.cut     standard input, gfxcut's script (optional: empty input)
#   CASE.before  the target's content before the run (optional: no target)
#   CASE.stdout  the expected standard output (optional: none)
#   CASE.status  the expected exit status (optional: 0)
#   CASE.out     the expected bytes of target.bin (optional: it must be as it was before the run, or
#                absent)
#   CASE.stderr  the expected standard error (optional: not compared)
#   CASE.file.NAME  the expected content of the file NAME that the run writes in its folder (a listing,
#                a preview, a target of another name); any number of them. A NAME ending in .png is
#                compared by its pixels, read by ImageMagick's compare: the same pixels can be encoded
#                in many ways
# A run that fails must leave the folder as it found it: nothing written, nothing removed.
# Called as: cmake -DPROGRAM=<program> -DCASE_DIR=<folder> -DCASE=<name> -DWORK_DIR=<run folder>
# [-DINPUTS=<globs>] -P run_golden.cmake, with -DEMULATOR="<program> <arguments>" when the program must
# run under an emulator (qemu-i386 -L /, Wine).

set(base ${CASE_DIR}/${CASE})
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
if(INPUTS)
    string(REPLACE "|" ";" patterns "${INPUTS}")
    file(GLOB inputs ${patterns})
    file(COPY ${inputs} DESTINATION ${WORK_DIR})
endif()
set(sourceName source.bmp)
if(EXISTS ${base}.png)
    set(sourceName source.png)
endif()
foreach(extension bmp png)
    if(EXISTS ${base}.${extension})
        file(COPY_FILE ${base}.${extension} ${WORK_DIR}/source.${extension})
    endif()
endforeach()
if(EXISTS ${base}.before)
    file(COPY_FILE ${base}.before ${WORK_DIR}/target.bin)
endif()
set(script ${base}.cut)
if(NOT EXISTS ${script})
    set(script ${WORK_DIR}.empty)
    file(WRITE ${script} "")
endif()
file(GLOB before RELATIVE ${WORK_DIR} ${WORK_DIR}/*)

file(READ ${base}.args arguments)
string(STRIP "${arguments}" arguments)
string(REPLACE "{source}" "${sourceName}" arguments "${arguments}")
string(REPLACE "{target}" "target.bin" arguments "${arguments}")
string(REPLACE "{dir}" "${WORK_DIR}" arguments "${arguments}")
separate_arguments(arguments UNIX_COMMAND "${arguments}")

separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
execute_process(COMMAND ${emulator} ${PROGRAM} ${arguments}
                WORKING_DIRECTORY ${WORK_DIR}
                INPUT_FILE ${script}
                OUTPUT_VARIABLE output
                ERROR_VARIABLE errors
                RESULT_VARIABLE status)

set(failures "")
set(expectedOutput "")
if(EXISTS ${base}.stdout)
    file(READ ${base}.stdout expectedOutput)
endif()
string(REPLACE "\r\n" "\n" output "${output}")
if(NOT output STREQUAL expectedOutput)
    string(APPEND failures "standard output:\n  expected: '${expectedOutput}'\n  got:      '${output}'\n")
endif()

set(expectedStatus 0)
if(EXISTS ${base}.status)
    file(READ ${base}.status expectedStatus)
    string(STRIP "${expectedStatus}" expectedStatus)
endif()
if(NOT status STREQUAL expectedStatus)
    string(APPEND failures "exit status: expected ${expectedStatus}, got ${status}\n")
endif()

set(expectedTarget "")
if(EXISTS ${base}.out)
    set(expectedTarget ${base}.out)
elseif(EXISTS ${base}.before)
    set(expectedTarget ${base}.before)
endif()
if(expectedTarget)
    if(NOT EXISTS ${WORK_DIR}/target.bin)
        string(APPEND failures "target: missing\n")
    else()
        file(READ ${expectedTarget} expectedBytes HEX)
        file(READ ${WORK_DIR}/target.bin targetBytes HEX)
        if(NOT targetBytes STREQUAL expectedBytes)
            string(APPEND failures "target bytes:\n  expected: ${expectedBytes}\n  got:      ${targetBytes}\n")
        endif()
    endif()
elseif(EXISTS ${WORK_DIR}/target.bin)
    string(APPEND failures "target: written, but the case expects none\n")
endif()

if(EXISTS ${base}.stderr)
    file(READ ${base}.stderr expectedErrors)
    string(REPLACE "\r\n" "\n" errors "${errors}")
    string(REPLACE "${WORK_DIR}" "{dir}" errors "${errors}")
    if(NOT errors STREQUAL expectedErrors)
        string(APPEND failures "standard error:\n  expected: '${expectedErrors}'\n  got:      '${errors}'\n")
    endif()
endif()

file(GLOB expectedFiles ${base}.file.*)
foreach(expectedFile IN LISTS expectedFiles)
    get_filename_component(fileName ${expectedFile} NAME)
    string(LENGTH "${CASE}.file." prefixLength)
    string(SUBSTRING "${fileName}" ${prefixLength} -1 fileName)
    if(NOT EXISTS ${WORK_DIR}/${fileName})
        string(APPEND failures "${fileName}: missing\n")
    elseif(fileName MATCHES "\\.png$")
        find_program(COMPARE compare)
        if(NOT COMPARE)
            message(FATAL_ERROR "golden case ${CASE}: ImageMagick's compare is needed to compare ${fileName}")
        endif()
        # The number of differing pixels on standard error; another status when the sizes differ too.
        execute_process(COMMAND ${COMPARE} -metric AE ${expectedFile} ${WORK_DIR}/${fileName} null:
                        RESULT_VARIABLE differs ERROR_VARIABLE difference)
        if(NOT differs EQUAL 0)
            string(APPEND failures "${fileName}: its pixels differ from ${expectedFile} (${difference})\n")
        endif()
    else()
        file(READ ${expectedFile} expectedBytes HEX)
        file(READ ${WORK_DIR}/${fileName} fileBytes HEX)
        if(NOT fileBytes STREQUAL expectedBytes)
            string(APPEND failures "${fileName} differs from ${expectedFile}\n")
        endif()
    endif()
endforeach()

if(NOT status EQUAL 0)
    file(GLOB after RELATIVE ${WORK_DIR} ${WORK_DIR}/*)
    if(NOT after STREQUAL before)
        string(APPEND failures "a failed run changed the folder: ${after}\n")
    endif()
endif()

if(failures)
    message(FATAL_ERROR "golden case ${CASE} (${PROGRAM} ${arguments}):\n${failures}")
endif()
