# The layers as their includes show them: the level includes nothing of the editor or of any program; the
# editor's core includes no file work (level/files.h, level/tmx.h, file streams, stdio, filesystem) and no
# platform (the backends, SDL, windows.h); no program's folder includes another program's. Run as
# cmake -DSOURCE_DIR=... -P this file; it lists every forbidden include with its file and line.
#
# It fails when a forbidden include is added; tried by hand, each of these lines made it fail:
#   "core/editor_state.h" added to level/layout.cpp:
#       level/layout.cpp:3 #include "core/editor_state.h": the level includes editor/
#   "level/files.h" added to editor/core/keyboard.cpp:
#       editor/core/keyboard.cpp:4 #include "level/files.h": the editor's core does file work or calls a platform
#   "mapimport.h" added to mapexport/map_export.cpp:
#       mapexport/map_export.cpp:4 #include "mapimport.h": mapexport/ includes mapimport/

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "run as cmake -DSOURCE_DIR=<the project's folder> -P layering.cmake")
endif()

# The program folders; editor/ is mapedit's.
set(programs converter editor mapexport mapimport maprender)

# The folder a quoted include names: its own leading folder ("level/files.h"), the editor's own
# subfolders ("core/...", "platform/..."), or the folder among the includer's own and the programs' that
# holds a header of that name.
function(include_folder includer name result)
    get_filename_component(own "${includer}" DIRECTORY)
    string(REGEX MATCH "^[^/]+" first "${name}")
    if(name MATCHES "/" AND IS_DIRECTORY "${SOURCE_DIR}/${first}")
        set(${result} "${first}" PARENT_SCOPE)
    elseif(name MATCHES "^(core|platform)/")
        set(${result} "editor" PARENT_SCOPE)
    elseif(EXISTS "${SOURCE_DIR}/${own}/${name}")
        string(REGEX MATCH "^[^/]+" top "${own}")
        set(${result} "${top}" PARENT_SCOPE)
    else()
        set(${result} "" PARENT_SCOPE)
        foreach(folder ${programs} common picture pngwrite compress graphics level)
            if(EXISTS "${SOURCE_DIR}/${folder}/${name}")
                set(${result} "${folder}" PARENT_SCOPE)
                break()
            endif()
        endforeach()
    endif()
endfunction()

set(faults "")
set(checked 0)
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/level/*.cpp" "${SOURCE_DIR}/level/*.h" "${SOURCE_DIR}/graphics/*.cpp" "${SOURCE_DIR}/graphics/*.h"
     "${SOURCE_DIR}/converter/*.cpp" "${SOURCE_DIR}/converter/*.h" "${SOURCE_DIR}/editor/*.cpp"
     "${SOURCE_DIR}/editor/*.h" "${SOURCE_DIR}/mapexport/*.cpp" "${SOURCE_DIR}/mapexport/*.h"
     "${SOURCE_DIR}/mapimport/*.cpp" "${SOURCE_DIR}/mapimport/*.h" "${SOURCE_DIR}/maprender/*.cpp"
     "${SOURCE_DIR}/maprender/*.h")
foreach(source IN LISTS sources)
    string(REGEX MATCH "^[^/]+" layer "${source}")
    file(STRINGS "${SOURCE_DIR}/${source}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
            continue()
        endif()
        math(EXPR checked "${checked} + 1")
        set(quoted "${CMAKE_MATCH_1}")
        set(name "${CMAKE_MATCH_2}")
        set(close "\"")
        if(quoted STREQUAL "<")
            set(close ">")
        endif()
        set(where "${source}:${number} #include ${quoted}${name}${close}")
        set(folder "")
        if(quoted STREQUAL "\"")
            include_folder("${source}" "${name}" folder)
        endif()
        if(layer STREQUAL "level" OR layer STREQUAL "graphics")
            if(folder IN_LIST programs)
                list(APPEND faults "${where}: the ${layer} includes ${folder}/")
            endif()
        elseif(source MATCHES "^editor/core/")
            if(name MATCHES "^(level/files\\.h|level/tmx\\.h|platform/|SDL|windows\\.h)" OR
               name MATCHES "^(cstdio|stdio\\.h|fstream|filesystem|unistd\\.h|fcntl\\.h)$" OR
               (folder STREQUAL "editor" AND NOT name MATCHES "^core/"))
                list(APPEND faults "${where}: the editor's core does file work or calls a platform")
            endif()
        endif()
        if(layer IN_LIST programs AND folder IN_LIST programs AND NOT folder STREQUAL layer)
            list(APPEND faults "${where}: ${layer}/ includes ${folder}/")
        endif()
    endforeach()
endforeach()
if(checked EQUAL 0)
    message(FATAL_ERROR "no include found under ${SOURCE_DIR}: the check would prove nothing")
endif()
if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "includes across the layers:\n  ${text}")
endif()
message(STATUS "${checked} includes, none across the layers")
