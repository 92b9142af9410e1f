# Runs at install time (see linux_install.cmake): writes the files whose text names installed paths
# for the prefix in use, then installs them. file(INSTALL) adds DESTDIR and records the files.
# A folder per destination, removed afterwards: installs to different places may run at the same
# time (the tests do).
string(MD5 mirte_destination "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(mirte_work "${mirte_work}/${mirte_destination}")

set(MIRTE_VERSION "${mirte_version}")
set(MIRTE_PROGRAM "${CMAKE_INSTALL_PREFIX}/${mirte_bindir}/mirte")
set(MIRTE_HACK_DIR "${CMAKE_INSTALL_PREFIX}/${mirte_libexecdir}/xscreensaver")
set(MIRTE_HACK "${MIRTE_HACK_DIR}/mirte")
set(MIRTE_XSL_DIR "${CMAKE_INSTALL_PREFIX}/${mirte_libexecdir}/xsecurelock")
set(MIRTE_CONFIG_DIR "${CMAKE_INSTALL_PREFIX}/${mirte_datadir}/xscreensaver/config")
set(MIRTE_DIALOG_MODULE "${CMAKE_INSTALL_PREFIX}/${mirte_module_dir}/mirte-dialog.so")

configure_file("${mirte_linux}/mirte.desktop.in" "${mirte_work}/mirte.desktop" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${mirte_datadir}/applications/screensavers"
     TYPE FILE FILES "${mirte_work}/mirte.desktop")

configure_file("${mirte_linux}/saver_mirte.in" "${mirte_work}/saver_mirte" @ONLY)
file(INSTALL DESTINATION "${MIRTE_XSL_DIR}" TYPE PROGRAM FILES "${mirte_work}/saver_mirte")

# Man pages go compressed, as Debian has them; -n keeps the name and time out, so builds match.
configure_file("${mirte_linux}/mirte.6" "${mirte_work}/mirte.6" @ONLY)
execute_process(COMMAND gzip -9nf "${mirte_work}/mirte.6" RESULT_VARIABLE gzip_result)
if(NOT gzip_result EQUAL 0)
  message(FATAL_ERROR "gzip of the man page failed: ${gzip_result}")
endif()
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${mirte_mandir}/man6" TYPE FILE FILES "${mirte_work}/mirte.6.gz")

# The licence as a machine-readable copyright file (its text indented, blank lines as " ."), and the
# changelog compressed as Debian has it.
file(STRINGS "${mirte_license}" license_lines)
set(holder "")
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Copyright \\(c\\) (.+)$")
    set(holder "${CMAKE_MATCH_1}")
  endif()
endforeach()
file(READ "${mirte_license}" license_text)
string(FIND "${license_text}" "MIT License\n" license_title)
if(NOT license_title EQUAL 0 OR NOT holder)
  message(FATAL_ERROR "${mirte_license} is not the MIT licence with a copyright line")
endif()
set(copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: mirte
Upstream-Contact: mirte developers <dev@mirte.invalid>
Source: http://mirte.invalid/

Files: *
Copyright: ${holder}
License: Expat
")
set(in_body FALSE)
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Permission is hereby granted")
    set(in_body TRUE)
  endif()
  if(NOT in_body)
    continue()
  elseif(line STREQUAL "")
    string(APPEND copyright " .\n")
  else()
    string(APPEND copyright " ${line}\n")
  endif()
endforeach()
file(WRITE "${mirte_work}/copyright" "${copyright}")
configure_file("${mirte_linux}/changelog" "${mirte_work}/changelog" COPYONLY)
execute_process(COMMAND gzip -9nf "${mirte_work}/changelog" RESULT_VARIABLE gzip_result)
if(NOT gzip_result EQUAL 0)
  message(FATAL_ERROR "gzip of the changelog failed: ${gzip_result}")
endif()
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${mirte_docdir}" TYPE FILE
     FILES "${mirte_work}/copyright" "${mirte_work}/changelog.gz")
file(REMOVE_RECURSE "${mirte_work}")
