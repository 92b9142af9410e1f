# The settings dialog end to end: the real program under a private Xvfb, driven by xdotool and
# checked through its settings file, its screenshots and stub desktop tools.
add_executable(mirte_send_close ${CMAKE_CURRENT_LIST_DIR}/send_close.cpp)
target_link_libraries(mirte_send_close PRIVATE X11)

foreach(dialog_case IN ITEMS clamped defaults keys drag clicks close readonly link link_fallback title screenshot)
  add_test(NAME x11.dialog.${dialog_case}
    COMMAND ${MIRTE_WITH_XVFB} ${CMAKE_CURRENT_LIST_DIR}/dialog_test.sh
      $<TARGET_FILE:mirte> $<TARGET_FILE:mirte_send_close> ${dialog_case} ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(x11.dialog.${dialog_case} PROPERTIES LABELS x11 TIMEOUT 120
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan_suppressions.txt:print_suppressions=0")
endforeach()
