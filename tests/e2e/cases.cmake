# Registers one CTest test per case of an end-to-end case script: every function named case_NAME in
# the script (tests/e2e/lib.sh runs them), so a case is written once and never missing from a list.
#   mirte_e2e_cases(SCRIPT file PREFIX name_ LABEL label [TIMEOUT s]
#                   [RUNNER command...] [ARGS arguments after the case name...] [ENVIRONMENT VAR=value...])
# The test runs: RUNNER bash SCRIPT NAME ARGS. Adding a case re-runs CMake's configure step.
function(mirte_e2e_cases)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "SCRIPT;PREFIX;LABEL;TIMEOUT" "RUNNER;ARGS;ENVIRONMENT")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${arg_SCRIPT})
  file(STRINGS ${arg_SCRIPT} definitions REGEX "^case_[a-z0-9_]+\\(\\) {")
  if(NOT definitions)
    message(FATAL_ERROR "${arg_SCRIPT} defines no case_NAME function")
  endif()
  foreach(definition IN LISTS definitions)
    string(REGEX REPLACE "^case_([a-z0-9_]+)\\(\\).*" "\\1" case "${definition}")
    add_test(NAME ${arg_PREFIX}${case} COMMAND ${arg_RUNNER} bash ${arg_SCRIPT} ${case} ${arg_ARGS})
    set_tests_properties(${arg_PREFIX}${case} PROPERTIES LABELS ${arg_LABEL} TIMEOUT ${arg_TIMEOUT})
    if(arg_ENVIRONMENT)
      set_tests_properties(${arg_PREFIX}${case} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
    endif()
  endforeach()
endfunction()
