# The Debian package: `cpack -G DEB` in a build folder packs what `cmake --install` puts in place,
# under /usr, with the dependencies that dpkg-shlibdeps finds in the program and the web plugin.

# What Debian asks of every package besides the program: its copyright, a changelog and a manual
# page, the last two compressed as Debian wants them (best compression, no time stamp).
find_program(MORVANE_GZIP gzip REQUIRED)
function(morvane_compress source output)
  get_filename_component(copy ${output} NAME_WLE)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/packaging/${copy})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${copy}
    COMMAND ${MORVANE_GZIP} -9nf ${copy}
    DEPENDS ${source}
    VERBATIM
  )
endfunction()
set(MORVANE_CHANGELOG_GZ ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz)
set(MORVANE_MANUAL_GZ ${CMAKE_CURRENT_BINARY_DIR}/packaging/morvane.6.gz)
morvane_compress(packaging/changelog ${MORVANE_CHANGELOG_GZ})
morvane_compress(packaging/morvane.6 ${MORVANE_MANUAL_GZ})
add_custom_target(morvane_package_docs ALL DEPENDS ${MORVANE_CHANGELOG_GZ} ${MORVANE_MANUAL_GZ})
install(FILES packaging/copyright ${MORVANE_CHANGELOG_GZ}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/morvane)
install(FILES ${MORVANE_MANUAL_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# `cpack` builds only what it packs: the targets of the top folder, which hold the program, its plugin
# and every file installed beside them, and not the tests or benchmarks of the folders below it.
# cpack builds the packed ones itself, as many files at a time as the machine has cores. Before it
# installs, cpack would also build the build folder's "preinstall" step, which with Makefiles builds
# every target; it runs that step only for a generator that has one, and Ninja has none, so cpack
# is told the build is Ninja's. The build folder keeps its step: `make install` still builds
# everything first, as it does in any project.
set(CPACK_CMAKE_GENERATOR Ninja)
function(morvane_add_packed_target)
  get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  set(packed)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT excluded)
      list(APPEND packed ${target})
    endif()
  endforeach()
  add_custom_target(morvane_packed)
  add_dependencies(morvane_packed ${packed})
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL morvane_add_packed_target)
cmake_host_system_information(RESULT MORVANE_CORES QUERY NUMBER_OF_LOGICAL_CORES)
# Written into CPackConfig.cmake as it stands, so the quotes that keep the folders whole are escaped
# twice.
set(CPACK_INSTALL_COMMANDS "\\\"${CMAKE_COMMAND}\\\" --build \\\"${PROJECT_BINARY_DIR}\\\" \
--target morvane_packed --parallel ${MORVANE_CORES}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VENDOR "The Morvane Team")
set(CPACK_PACKAGE_CONTACT "The Morvane Team <team@morvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture sliding puzzle")
set(CPACK_PACKAGE_DESCRIPTION [[
Morvane cuts a picture into four rows of five tiles and leaves one place
blank. Scramble the board, then slide the tiles home one by one while the
seconds count. Hold the hint button to see every tile's number, or choose a
picture of your own from the disk; putting the board back is guarded by a
password of the player's own.

Beside the board, a web panel shows a page of the maker's panel site, and once
an hour the game opens the next of three pages in the default web browser.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MORVANE_MAKER_SITE})
# Besides the libraries: the fonts the window's places were laid out for (Liberation Sans, and
# DejaVu Sans for the counter's Verdana) and the desktop's opener for the web pages.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core, xdg-utils")
# In a Wayland session Qt runs the window natively with it, rather than through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
# dpkg-shlibdeps reads every ELF file in the package, so the plugin's libraries (Qt WebEngine's),
# which the program itself never links, are among the dependencies too.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Each helper process of the web engine looks for its translations in a "locales" folder, before
# it learns where Qt keeps them, and makes that folder when it is missing: beside itself in Qt's
# libexec folder with Qt 6.4, beside the engine's resources with Qt 6.8. Run as root, the game would
# leave an empty folder that no package owns. The package owns both, empty, since a package built
# with either Qt installs with the other too; such a run writes nothing, and a purge takes them
# away. Only the package gets them; an install of the build's own leaves Qt's folders alone.
set(MORVANE_ENGINE_LOCALES
  ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS}/locales
  ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_DATA}/resources/locales)
list(JOIN MORVANE_ENGINE_LOCALES "\" \"\$ENV{DESTDIR}" MORVANE_ENGINE_LOCALES)
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/packaging/engine_locales.cmake
  CONTENT "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}@MORVANE_ENGINE_LOCALES@\")\n" @ONLY)
set(CPACK_INSTALL_SCRIPTS ${CMAKE_CURRENT_BINARY_DIR}/packaging/engine_locales.cmake)
include(CPack)
