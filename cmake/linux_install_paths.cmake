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
file(REMOVE_RECURSE "${mirte_work}")
