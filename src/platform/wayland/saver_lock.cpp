#include "platform/wayland/saver_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace mirte::wayland {

int open_saver_lock() {
  const char* folder = std::getenv("XDG_RUNTIME_DIR");
  if (!folder || !*folder) return -1;
  const char* display = std::getenv("WAYLAND_DISPLAY");
  std::string name = display && *display ? display : "wayland-0";
  std::replace(name.begin(), name.end(), '/', '_');  // WAYLAND_DISPLAY may be a path
  return ::open((std::string(folder) + "/mirte-" + name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC,
                0600);
}

bool saver_lock_held() {
  const int fd = open_saver_lock();
  if (fd < 0) return false;
  const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);  // also lets go of the lock if we took it
  return held;
}

}  // namespace mirte::wayland
