# mirte_headers(TARGET FOLDER_OR_HEADER...)
# The headers a library offers its users, who include them as "FOLDER/name.h" (the paths are under
# src/). Each library gets an include root of its own in the build tree, holding links to its own
# folders only; so code that includes a header of a library it does not link fails to compile, and
# the include graph cannot drift from the link graph (a portable library cannot reach a backend's
# header by accident, as it could with src/ itself as everyone's include root).
function(mirte_headers target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(path IN LISTS ARGN)
    if(NOT EXISTS ${MIRTE_SRC}/${path})
      message(FATAL_ERROR "mirte_headers(${target}): no src/${path}")
    endif()
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${MIRTE_SRC}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
