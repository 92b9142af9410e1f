# The project's warnings (and -Werror with MIRTE_WERROR) on the project's own targets only: code of
# others built here, GoogleTest's sources when cross compiling, keeps its own flags.

# Sets `out` to the targets defined in `directory` and in its subdirectories inside the project.
function(mirte_collect_own_targets out directory)
  get_property(found DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${subdirectory} NORMALIZE inside)
    if(inside)
      set(below)
      mirte_collect_own_targets(below ${subdirectory})
      list(APPEND found ${below})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Call once every target is defined.
function(mirte_add_warnings)
  set(own_targets)
  mirte_collect_own_targets(own_targets ${PROJECT_SOURCE_DIR})
  foreach(target IN LISTS own_targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${MIRTE_WERROR}>:-Werror>)
    endif()
  endforeach()
endfunction()
