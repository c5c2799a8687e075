# What `cmake --install` puts where, and the packages CPack makes of it: a .deb of the five programs with
# their manual pages, documentation and Z80 decompressors on Linux (mapimport besides), a zip of the
# Windows programs (gfxcut, mapedit, mapimport) with the README, the keys and the Z80 decompressors on Windows.
include(GNUInstallDirs)

set(installedPrograms "")
foreach(program gfxcut mapedit mapedit-headless maprender mapexport mapimport)
    if(TARGET ${program})
        list(APPEND installedPrograms ${program})
    endif()
endforeach()

# The ZX0 decompressors for the Z80 a game includes: share/cpctiles/z80/ (on Windows z80/ in the zip).
set(z80Decompressors ${PROJECT_SOURCE_DIR}/z80/zx0_decompress.asm ${PROJECT_SOURCE_DIR}/z80/zx0_decompress.s
                     ${PROJECT_SOURCE_DIR}/z80/zx0_decompress.h)

if(WIN32)
    # The zip holds what a Windows user runs and reads, at its top: gfxcut.exe, mapedit.exe, mapexport.exe,
    # mapimport.exe and the two texts with Windows line ends.
    list(REMOVE_ITEM installedPrograms mapedit-headless maprender)
    # Installing (and packing) needs only those four built, as the windows build preset builds them.
    set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
    set(windowsTexts ${CMAKE_BINARY_DIR}/windows-texts)
    foreach(text README.md docs/keys.txt)
        get_filename_component(name ${text} NAME_WE)
        file(READ ${PROJECT_SOURCE_DIR}/${text} content)
        string(REPLACE "\r\n" "\n" content "${content}")
        string(REPLACE "\n" "\r\n" content "${content}")
        file(WRITE ${windowsTexts}/${name}.txt "${content}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${text})
    endforeach()
    install(TARGETS ${installedPrograms} RUNTIME DESTINATION .)
    install(FILES ${windowsTexts}/README.txt ${windowsTexts}/keys.txt DESTINATION .)
    install(FILES ${z80Decompressors} DESTINATION z80)
else()
    install(TARGETS ${installedPrograms} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    foreach(program IN LISTS installedPrograms)
        install(FILES ${PROJECT_SOURCE_DIR}/docs/man/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endforeach()
    file(GLOB documents ${PROJECT_SOURCE_DIR}/docs/*.md)
    install(FILES ${PROJECT_SOURCE_DIR}/README.md ${documents} ${PROJECT_SOURCE_DIR}/docs/keys.txt
            DESTINATION ${CMAKE_INSTALL_DOCDIR})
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
