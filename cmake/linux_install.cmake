# What `cmake --install` puts in place on Linux, laid out the way Debian's saver packages are: the
# program, the same program where xscreensaver looks for its programs, a saver module for xsecurelock,
# xscreensaver's settings descriptor, desktop entries, hicolor icons and the man page. Then the .deb.
include(GNUInstallDirs)

set(mirte_linux ${CMAKE_CURRENT_SOURCE_DIR}/resources/linux)
set(mirte_hack_dir ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)

install(TARGETS mirte RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# A relative link, so the tree works under any prefix and inside a staging folder.
file(RELATIVE_PATH mirte_hack_link /root/${mirte_hack_dir} /root/${CMAKE_INSTALL_BINDIR}/mirte)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/linux)
file(CREATE_LINK ${mirte_hack_link} ${CMAKE_CURRENT_BINARY_DIR}/linux/mirte SYMBOLIC)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/linux/mirte DESTINATION ${mirte_hack_dir})

install(FILES ${mirte_linux}/mirte.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES ${mirte_linux}/mirte-settings.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 256)
  install(FILES ${mirte_linux}/icons/mirte-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME mirte.png)
endforeach()

# The files that name installed paths are written at install time, when the prefix is final
# (`--prefix`, or /usr inside the package).
install(CODE "
  set(mirte_linux \"${mirte_linux}\")
  set(mirte_work \"${CMAKE_CURRENT_BINARY_DIR}/linux/installs\")
  set(mirte_version \"${PROJECT_VERSION}\")
  set(mirte_bindir \"${CMAKE_INSTALL_BINDIR}\")
  set(mirte_libexecdir \"${CMAKE_INSTALL_LIBEXECDIR}\")
  set(mirte_datadir \"${CMAKE_INSTALL_DATADIR}\")
  set(mirte_mandir \"${CMAKE_INSTALL_MANDIR}\")
")
install(SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/cmake/linux_install_paths.cmake)

# cpack -G DEB (from the build folder): mirte_<version>_<arch>.deb, its dependencies read from the
# libraries the program actually links (dpkg-shlibdeps). A project that embeds mirte packs itself.
if(NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirte)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "mirte developers")
set(CPACK_PACKAGE_CONTACT "mirte developers <dev@mirte.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen saver with a flock of chicks")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "screen saver with a flock of chicks
 A flock of small animated chicks drifts over a slowly scrolling star sky, plain
 black, or a snapshot of the desktop. It runs on its own (mirte), inside
 xscreensaver (with its own panel in xscreensaver's settings once a line of
 the programs list names it: see mirte(6)), and as xsecurelock's saver module
 saver_mirte. mirte /c opens its settings dialog.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver, xsecurelock")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://mirte.invalid/")
set(CPACK_STRIP_FILES ON)
include(CPack)
