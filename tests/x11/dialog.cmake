# The settings dialog end to end: the real program under a private Xvfb, driven by xdotool and
# checked through its settings file, its screenshots and stub desktop tools.
add_executable(mirte_send_close ${CMAKE_CURRENT_LIST_DIR}/send_close.cpp)
target_link_libraries(mirte_send_close PRIVATE X11)

# A shared object with a constructor that leaves a mark, put in the module's place.
add_library(mirte_foreign_module MODULE ${CMAKE_CURRENT_LIST_DIR}/foreign_module.cpp)
set_target_properties(mirte_foreign_module PROPERTIES OUTPUT_NAME foreign-module PREFIX "")
# Without the sanitizers in their builds too: the case first preloads it into an ordinary program to see
# that its constructor leaves the mark, and a sanitized object cannot load there.
target_compile_options(mirte_foreign_module PRIVATE -fno-sanitize=all)
target_link_options(mirte_foreign_module PRIVATE -fno-sanitize=all)

mirte_e2e_cases(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/dialog_cases.sh PREFIX x11.dialog. LABEL x11
                RUNNER ${MIRTE_WITH_XVFB}
                ARGS $<TARGET_FILE:mirte> $<TARGET_FILE:mirte_send_close> ${CMAKE_CURRENT_BINARY_DIR}
                     $<TARGET_FILE:mirte_foreign_module> ${MIRTE_MODULE_DIR}
                ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan_suppressions.txt:print_suppressions=0")
