# GoogleTest for the unit tests: the host's package (GTest) natively; when cross compiling there is
# none for the target, so it is built from the sources Debian's googletest package ships
# (/usr/src/googletest), or wherever MIRTE_GTEST_SOURCE_DIR points.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest REQUIRED)
  return()
endif()
# The sources are the host's, not the target's sysroot's.
find_path(MIRTE_GTEST_SOURCE_DIR NAMES googletest/include/gtest/gtest.h PATH_SUFFIXES src/googletest
          NO_CMAKE_FIND_ROOT_PATH DOC "GoogleTest sources, built when cross compiling")
if(NOT MIRTE_GTEST_SOURCE_DIR)
  message(FATAL_ERROR "No GoogleTest sources (Debian: apt-get install googletest); "
                      "set MIRTE_GTEST_SOURCE_DIR to the folder that holds googletest/ and CMakeLists.txt")
endif()
set(BUILD_GMOCK OFF)
set(INSTALL_GTEST OFF)
# Its own CMakeLists names the targets GTest::gtest and GTest::gtest_main, as the package does.
add_subdirectory(${MIRTE_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
