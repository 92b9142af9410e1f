# End-to-end cases of the saver, the preview and start-up on a real X server (see saver_cases.sh).
find_package(X11 REQUIRED)
add_executable(mirte_x11_host ${CMAKE_CURRENT_LIST_DIR}/tools/x11_host.cpp)
target_link_libraries(mirte_x11_host PRIVATE X11::X11)
add_executable(mirte_x11_traps ${CMAKE_CURRENT_LIST_DIR}/tools/x11_traps.cpp)
target_link_libraries(mirte_x11_traps PRIVATE mirte_x11)
add_executable(mirte_x11_probe ${CMAKE_CURRENT_LIST_DIR}/tools/x11_probe.cpp)
target_link_libraries(mirte_x11_probe PRIVATE mirte_app mirte_x11)
target_include_directories(mirte_x11_probe PRIVATE ${PROJECT_SOURCE_DIR}/tests)
if(NOT TARGET X11::Xdamage)
  message(FATAL_ERROR "mirte_x11_frames needs the X DAMAGE library (Debian: libxdamage-dev)")
endif()
add_executable(mirte_x11_frames ${CMAKE_CURRENT_LIST_DIR}/tools/x11_frames.cpp)
target_link_libraries(mirte_x11_frames PRIVATE X11::X11 X11::Xdamage)
add_executable(mirte_x11_screen_watch ${CMAKE_CURRENT_LIST_DIR}/tools/x11_screen_watch.cpp)
target_link_libraries(mirte_x11_screen_watch PRIVATE X11::X11)
set_target_properties(mirte_x11_host mirte_x11_traps mirte_x11_probe mirte_x11_frames mirte_x11_screen_watch PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# Under the sanitizers, fontconfig's caches (the error box's fonts) are not leaks of ours.
set(x11_lsan "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan_suppressions.txt:print_suppressions=0")
mirte_e2e_cases(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/saver_cases.sh PREFIX x11_ LABEL x11
                RUNNER ${MIRTE_WITH_XVFB} -s 640x480 ARGS ${CMAKE_BINARY_DIR} ENVIRONMENT "${x11_lsan}")
set_tests_properties(x11_without_shm PROPERTIES ENVIRONMENT "${x11_lsan};MIRTE_XVFB_ARGS=-extension MIT-SHM")
set_tests_properties(x11_whole_frames_full_hd PROPERTIES ENVIRONMENT "${x11_lsan};MIRTE_XVFB_SIZE=1920x1080")
