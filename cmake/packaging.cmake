# What `cmake --install` puts where, and the packages CPack makes of it: a .deb of the six programs with
# their manual pages (gzip-compressed), documentation, examples, Debian copyright file and Z80
# decompressors on Linux, a zip of the Windows programs with the README, the keys, the licence, the
# examples and the Z80 decompressors on Windows.
include(GNUInstallDirs)

# The README as an install ships it: the program commands call the programs by name instead of through
# build/bin/, and a note at the top says where the examples are. `where` names the examples' place.
function(write_installed_readme output where)
    file(READ ${PROJECT_SOURCE_DIR}/README.md content)
    string(REGEX REPLACE "build/bin/(gfxcut|map[a-z-]+)" "\\1" content "${content}")
    string(FIND "${content}" "\n## " firstSection)
    string(SUBSTRING "${content}" 0 ${firstSection} opening)
    string(SUBSTRING "${content}" ${firstSection} -1 rest)
    string(CONCAT note
        "\n**This copy came with the installed programs.** The commands below call them by name; the bundled "
        "examples they use are ${where}. Run the commands in a folder that holds a copy of `examples` and an "
        "empty `build` folder for what they write. Building from source and the tests need the source "
        "tree.\n")
    file(WRITE ${output} "${opening}${note}${rest}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
endfunction()

file(GLOB exampleFiles LIST_DIRECTORIES false ${PROJECT_SOURCE_DIR}/examples/*)
# The CPC program built from the examples' outputs, in examples/cpc.
file(GLOB cpcExampleFiles LIST_DIRECTORIES false ${PROJECT_SOURCE_DIR}/examples/cpc/*)

set(installedPrograms "")
foreach(program gfxcut mapedit mapedit-headless maprender mapexport mapimport)
    if(TARGET ${program})
        list(APPEND installedPrograms ${program})
    endif()
endforeach()

# The ZX0 decompressors for the Z80 a game includes: share/cpctiles/z80/ (on Windows z80/ in the zip).
set(z80Decompressors
    ${PROJECT_SOURCE_DIR}/z80/zx0_decompress.asm ${PROJECT_SOURCE_DIR}/z80/zx0_decompress.s
    ${PROJECT_SOURCE_DIR}/z80/zx0_decompress.h ${PROJECT_SOURCE_DIR}/z80/zx0_decompress_fast.asm
    ${PROJECT_SOURCE_DIR}/z80/zx0_decompress_fast.s ${PROJECT_SOURCE_DIR}/z80/zx0_decompress_fast.h)

if(WIN32)
    # The zip holds what a Windows user runs and reads, at its top: gfxcut.exe, mapedit.exe, mapexport.exe,
    # mapimport.exe and the two texts with Windows line ends.
    list(REMOVE_ITEM installedPrograms mapedit-headless maprender)
    # Installing (and packing) needs only those four built, as the windows build preset builds them.
    set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
    set(windowsTexts ${CMAKE_BINARY_DIR}/windows-texts)
    write_installed_readme(${windowsTexts}/README.md "in the `examples` folder beside this README")
    foreach(text ${windowsTexts}/README.md ${PROJECT_SOURCE_DIR}/docs/keys.txt ${PROJECT_SOURCE_DIR}/LICENSE)
        get_filename_component(name ${text} NAME_WE)
        file(READ ${text} content)
        string(REPLACE "\r\n" "\n" content "${content}")
        string(REPLACE "\n" "\r\n" content "${content}")
        file(WRITE ${windowsTexts}/${name}.txt "${content}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${text})
    endforeach()
    install(TARGETS ${installedPrograms} RUNTIME DESTINATION .)
    install(FILES ${windowsTexts}/README.txt ${windowsTexts}/keys.txt ${windowsTexts}/LICENSE.txt DESTINATION .)
    install(FILES ${exampleFiles} DESTINATION examples)
    install(FILES ${cpcExampleFiles} DESTINATION examples/cpc)
    install(FILES ${z80Decompressors} DESTINATION z80)
else()
    install(TARGETS ${installedPrograms} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # Manual pages gzip-compressed at the highest level and without a time stamp, as Debian installs them.
    find_program(GZIP_PROGRAM gzip REQUIRED)
    set(packedPages "")
    foreach(program IN LISTS installedPrograms)
        set(page ${PROJECT_SOURCE_DIR}/docs/man/${program}.1)
        set(packed ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
        add_custom_command(OUTPUT ${packed}
                           COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
                           COMMAND sh -c "\"$1\" -9nc <\"$2\" >\"$3\"" sh ${GZIP_PROGRAM} ${page} ${packed}
                           DEPENDS ${page} VERBATIM)
        list(APPEND packedPages ${packed})
    endforeach()
    add_custom_target(manual_pages ALL DEPENDS ${packedPages})
    # Building the programs alone (scripts/example.sh) leaves everything cmake --install takes.
    foreach(program IN LISTS installedPrograms)
        add_dependencies(${program} manual_pages)
    endforeach()
    install(FILES ${packedPages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    string(CONCAT where "in the `examples` folder beside this README (${CMAKE_INSTALL_DOCDIR}/examples under "
           "the installation's prefix: /usr/share/doc/cpctiles/examples from the .deb)")
    write_installed_readme(${CMAKE_BINARY_DIR}/installed/README.md "${where}")
    file(GLOB documents ${PROJECT_SOURCE_DIR}/docs/*.md)
    install(FILES ${CMAKE_BINARY_DIR}/installed/README.md ${documents} ${PROJECT_SOURCE_DIR}/docs/keys.txt
                  ${PROJECT_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
    install(FILES ${exampleFiles} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
    install(FILES ${cpcExampleFiles} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/cpc)
    install(FILES ${z80Decompressors} DESTINATION ${CMAKE_INSTALL_DATADIR}/cpctiles/z80)
endif()

set(CPACK_PACKAGE_NAME cpctiles)
set(CPACK_PACKAGE_VENDOR cpctiles)
set(CPACK_PACKAGE_CONTACT "cpctiles maintainers <maintainers@cpctiles.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tile graphics converter and tile map editor for Amstrad CPC games")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "gfxcut packs the pixels of a BMP picture into the screen bytes of Amstrad CPC mode 0, 1 or 2 and cuts "
    "the blocks a script names into one binary file; mapedit edits a tile map drawn with metatiles from a "
    "tile sheet in a window, mapedit-headless runs it from a key script, maprender draws a whole map "
    "into a PNG picture and mapexport writes a map as the game takes it (raw cells, C or assembler, rooms, "
    "packing, metatiles), gfxcut's cut script for its sheet or a Tiled map; mapimport turns a level "
    "picture or a Tiled map into a map.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
    # The libraries the programs link (libsdl2-2.0-0, the C and C++ runtimes), found by dpkg-shlibdeps.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
