// A shared object that is not the program's module, for the dialog cases to put in its place. Its
// constructor leaves an empty file at $MIRTE_TEST_MARK, so a case sees whether any of it ran.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

[[gnu::constructor]] void leave_mark() {
  const char* mark = std::getenv("MIRTE_TEST_MARK");
  if (!mark) return;
  const int fd = open(mark, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) close(fd);
}

}  // namespace

// The module's entry, too: a module of another build offers it as well.
extern "C" [[gnu::visibility("default")]] void mirte_dialog_module() {}
