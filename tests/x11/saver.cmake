# End-to-end cases of the saver, the preview and start-up on a real X server (see saver_cases.sh).
find_package(X11 REQUIRED)
add_executable(mirte_x11_host ${CMAKE_CURRENT_LIST_DIR}/tools/x11_host.cpp)
target_link_libraries(mirte_x11_host PRIVATE X11::X11)
add_executable(mirte_x11_probe ${CMAKE_CURRENT_LIST_DIR}/tools/x11_probe.cpp)
target_link_libraries(mirte_x11_probe PRIVATE mirte_app mirte_x11)
if(NOT TARGET X11::Xdamage)
  message(FATAL_ERROR "mirte_x11_frames needs the X DAMAGE library (Debian: libxdamage-dev)")
endif()
add_executable(mirte_x11_frames ${CMAKE_CURRENT_LIST_DIR}/tools/x11_frames.cpp)
target_link_libraries(mirte_x11_frames PRIVATE X11::X11 X11::Xdamage)
set_target_properties(mirte_x11_host mirte_x11_probe mirte_x11_frames PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

set(x11_cases
  password no_display help_version bad_window_id host_missing lookup present_changed_areas grab_button window_id window_id_resize bad_handle
  saver_frames saver_backgrounds saver_input_closes saver_movement saver_refuses_second saver_settings_fifo saver_screen_resize saver_sigterm saver_window_id saver_options
  preview_host preview_top_level host_screenshot without_shm)
# Under the sanitizers, fontconfig's caches (the error box's fonts) are not leaks of ours.
set(x11_lsan "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan_suppressions.txt:print_suppressions=0")
foreach(case IN LISTS x11_cases)
  add_test(NAME x11_${case}
           COMMAND ${MIRTE_WITH_XVFB} -s 640x480 bash ${CMAKE_CURRENT_LIST_DIR}/saver_cases.sh ${case} ${CMAKE_BINARY_DIR})
  set_tests_properties(x11_${case} PROPERTIES LABELS x11 TIMEOUT 120 ENVIRONMENT "${x11_lsan}")
endforeach()
set_tests_properties(x11_without_shm PROPERTIES ENVIRONMENT "${x11_lsan};MIRTE_XVFB_ARGS=-extension MIT-SHM")
