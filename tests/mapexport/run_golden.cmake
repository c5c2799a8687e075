# Runs one golden case of mapexport and compares its standard output, exit status and files with the case's.
#
# Every case runs in a fresh folder that holds the bundled examples (forest.*, slanted.*) and the files of
# tests/mapexport/data, so its arguments name them plainly. In CASE_DIR the case CASE is made of:
#   CASE.args       the arguments, on one line
#   CASE.stdout     the expected standard output (optional: none)
#   CASE.status     the expected exit status (optional: 0)
#   CASE.stderr     the expected standard error (optional: not compared)
#   CASE.out        the expected bytes of target.bin (optional)
#   CASE.file.NAME  the expected content of the file NAME that the run writes; any number of them
# A run that fails must leave the folder as it found it: nothing written, nothing removed.
# Called as: cmake -DMAPEXPORT=<program> -DCASE_DIR=<folder> -DCASE=<name> -DWORK_DIR=<run folder>
# -DEXAMPLES=<folder> -DDATA=<folder> -P run_golden.cmake, with -DEMULATOR="<program> <arguments>" for a
# cross build's emulator.

set(base ${CASE_DIR}/${CASE})
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(GLOB inputs ${EXAMPLES}/forest.* ${EXAMPLES}/slanted.* ${DATA}/*)
file(COPY ${inputs} DESTINATION ${WORK_DIR})
file(GLOB before RELATIVE ${WORK_DIR} ${WORK_DIR}/*)

file(READ ${base}.args arguments)
string(STRIP "${arguments}" arguments)
separate_arguments(arguments UNIX_COMMAND "${arguments}")
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
execute_process(COMMAND ${emulator} ${MAPEXPORT} ${arguments}
                WORKING_DIRECTORY ${WORK_DIR}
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

if(EXISTS ${base}.stderr)
    file(READ ${base}.stderr expectedErrors)
    string(REPLACE "\r\n" "\n" errors "${errors}")
    if(NOT errors STREQUAL expectedErrors)
        string(APPEND failures "standard error:\n  expected: '${expectedErrors}'\n  got:      '${errors}'\n")
    endif()
endif()

set(expected "")
if(EXISTS ${base}.out)
    list(APPEND expected "${base}.out=target.bin")
endif()
file(GLOB expectedFiles ${base}.file.*)
foreach(expectedFile IN LISTS expectedFiles)
    get_filename_component(fileName ${expectedFile} NAME)
    string(LENGTH "${CASE}.file." prefixLength)
    string(SUBSTRING "${fileName}" ${prefixLength} -1 fileName)
    list(APPEND expected "${expectedFile}=${fileName}")
endforeach()
foreach(pair IN LISTS expected)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 expectedFile)
    list(GET pair 1 fileName)
    if(NOT EXISTS ${WORK_DIR}/${fileName})
        string(APPEND failures "${fileName}: missing\n")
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
    message(FATAL_ERROR "golden case ${CASE} (${MAPEXPORT} ${arguments}):\n${failures}")
endif()
