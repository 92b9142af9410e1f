cmake_minimum_required(VERSION 3.25)
# Fails when a file in FOLDER needs more than any POSIX system has: a system header outside POSIX
# (and flock's <sys/file.h>, which the BSDs and macOS have too), or a call or flag only Linux offers.
# Run as: cmake -DFOLDER=src/platform/posix -P posix_portable.cmake
set(posix_headers
  dirent.h errno.h fcntl.h poll.h pthread.h signal.h spawn.h unistd.h
  sys/file.h sys/stat.h sys/types.h sys/wait.h sys/time.h sys/uio.h sys/select.h)
set(linux_only_words
  pipe2 prctl syscall signalfd pidfd epoll inotify eventfd timerfd memfd_create O_PATH O_TMPFILE
  renameat2 dup3 accept4 close_range getrandom sendfile /proc/)

file(GLOB sources ${FOLDER}/*.cpp ${FOLDER}/*.h)
if(NOT sources)
  message(FATAL_ERROR "no sources in ${FOLDER}")
endif()
set(problems "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} includes REGEX "^#include <[^>]+>")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include <([^>]+)>.*" "\\1" header "${line}")
    # C and C++ standard headers have no ".h" (cstdio, string); POSIX ones are listed above.
    if(header MATCHES "\\.h$" AND NOT header IN_LIST posix_headers)
      string(APPEND problems "\n  ${source}: includes <${header}>")
    endif()
  endforeach()
  file(READ ${source} text)
  foreach(word IN LISTS linux_only_words)
    if(text MATCHES "[^A-Za-z0-9_]${word}[^A-Za-z0-9_]")
      string(APPEND problems "\n  ${source}: uses ${word}")
    endif()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "Linux-only parts in ${FOLDER} (they belong in platform/linux):${problems}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files in ${FOLDER} need only POSIX")
