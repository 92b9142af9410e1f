# What `cmake --install` puts in place on Linux, laid out the way Debian's saver packages are: the
# program and its dialog's module, the same program where xscreensaver looks for its programs, a saver
# module for xsecurelock, xscreensaver's settings descriptor, desktop entries, hicolor icons and the
# man page. Then the .deb.
include(GNUInstallDirs)

set(mirte_linux ${PROJECT_SOURCE_DIR}/resources/linux)
set(mirte_hack_dir ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)

install(TARGETS mirte RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program's module, in a private folder of the program's (the program finds it from its own folder:
# src/platform/linux/program_module.h). It is loaded, never run: no execute bit, as Debian's own packaging
# leaves shared objects.
set(mirte_module_files ${MIRTE_MODULE_DIR}/mirte-dialog.so)
install(TARGETS mirte_dialog_module LIBRARY DESTINATION ${MIRTE_MODULE_DIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# A stripped install (`--strip`, and the packages) also drops the sections that only say which
# compiler built them, as Debian's own strip step does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(file ${CMAKE_INSTALL_BINDIR}/mirte ${mirte_module_files})
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${file}\"
                      RESULT_VARIABLE strip_result)
      if(NOT strip_result EQUAL 0)
        message(FATAL_ERROR \"strip of the installed \${file} failed: \${strip_result}\")
      endif()
    endforeach()
  endif()
")

# A relative link, so the tree works under any prefix and inside a staging folder.
file(RELATIVE_PATH mirte_hack_link /root/${mirte_hack_dir} /root/${CMAKE_INSTALL_BINDIR}/mirte)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/linux)
file(CREATE_LINK ${mirte_hack_link} ${CMAKE_BINARY_DIR}/linux/mirte SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/linux/mirte DESTINATION ${mirte_hack_dir})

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
  set(mirte_work \"${CMAKE_BINARY_DIR}/linux/installs\")
  set(mirte_version \"${PROJECT_VERSION}\")
  set(mirte_bindir \"${CMAKE_INSTALL_BINDIR}\")
  set(mirte_libexecdir \"${CMAKE_INSTALL_LIBEXECDIR}\")
  set(mirte_module_dir \"${MIRTE_MODULE_DIR}\")
  set(mirte_datadir \"${CMAKE_INSTALL_DATADIR}\")
  set(mirte_mandir \"${CMAKE_INSTALL_MANDIR}\")
  set(mirte_docdir \"${CMAKE_INSTALL_DATADIR}/doc/mirte\")
  set(mirte_license \"${PROJECT_SOURCE_DIR}/LICENSE\")
")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/linux_install_paths.cmake)

# cpack -G DEB (from the build folder; the `package` preset's build is the hardened one):
# mirte_<version>_<arch>.deb, its dependencies read from the libraries the program actually links
# (dpkg-shlibdeps). A project that embeds mirte packs itself.
if(NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirte)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "mirte developers")
set(CPACK_PACKAGE_CONTACT "mirte developers <dev@mirte.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen saver with a flock of chicks")
# Read here: CPack would escape the file's apostrophes for XML.
file(READ ${mirte_linux}/description.txt mirte_description)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${mirte_description}")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${mirte_description}")
set(CPACK_PACKAGE_HOMEPAGE_URL "http://mirte.invalid/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The settings dialog's texts are Japanese: any Japanese Gothic face serves (the dialog looks for one).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-vlgothic | fonts-japanese-gothic")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver, xsecurelock")

# cpack -G RPM: the same files; rpmbuild reads the libraries' dependencies from the program and its
# module. The package owns its documentation folder and its module's only: the others belong to the
# system or to the hosts.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Amusements/Graphics")
set(CPACK_RPM_PACKAGE_URL "http://mirte.invalid/")
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/libexec /usr/libexec/xscreensaver /usr/libexec/xsecurelock /usr/share/xscreensaver
    /usr/share/xscreensaver/config /usr/share/applications /usr/share/applications/screensavers
    /usr/share/icons /usr/share/icons/hicolor /usr/share/man /usr/share/man/man6)
# The system's library folder the modules' folder is in (the multiarch one) is the system's too.
get_filename_component(mirte_module_parent ${MIRTE_MODULE_DIR} DIRECTORY)
list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/${mirte_module_parent})
# No /usr/lib/.build-id links: there is no debuginfo package for them to lead to.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define _build_id_links none")
foreach(size 16 32 48 256)
  list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
       /usr/share/icons/hicolor/${size}x${size} /usr/share/icons/hicolor/${size}x${size}/apps)
endforeach()
include(CPack)
