// The Windows driver's core: what every case uses to start mirte.scr, find its windows, wait for what a
// step changes, read the screen back and report a failure. The cases live in *_cases.cpp, one file per
// area, each a table of named cases; CMake registers one test per row (tests/win32/CMakeLists.txt).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gfx/bitmap.h"

namespace mirte::win32_driver {

constexpr DWORD kPatienceMs = 15000;  // Wine can be slow to start a process on a loaded machine

// One run of the driver: the program under test, the programs the case started that may still run, and
// what the case changed in the shared prefix. Every case receives it; a failure goes through it.
class Driver {
 public:
  explicit Driver(std::wstring scr) : m_scr(std::move(scr)) {}
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // The mirte.scr under test, as a Windows path.
  const std::wstring& scr() const { return m_scr; }

  // Reports `why`, the shown windows and the screen, ends every program the case started, puts back what
  // it changed, and ends the run with 1.
  [[noreturn]] void fail(const std::string& why);
  void expect(bool condition, const std::string& what) {
    if (!condition) fail(what);
  }
  void expect_equal(const std::string& got, const std::string& want, const std::string& what);

  // What the case changed in the shared prefix and must put back even when it fails.
  void set_restore(std::function<void()> restore) { m_restore = std::move(restore); }
  // Puts it back now, once: a failure after this does not put it back again.
  void restore();

  // A started program the case owns: a failing case ends it, or a saver left running would make every
  // later case's start a refused second instance.
  void add_started(HANDLE process) { m_started.push_back(process); }
  void remove_started(HANDLE process) { std::erase(m_started, process); }

 private:
  void end_started_processes();

  const std::wstring m_scr;
  std::function<void()> m_restore;
  std::vector<HANDLE> m_started;
};

// A run of mirte.scr with the given arguments, started as the host starts it ("<path>" /s). Ends the
// program when it goes out of scope, so a case that ends early leaves no window behind for the next.
class Process {
 public:
  Process(Driver& driver, const std::wstring& arguments);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool running() const { return WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT; }
  // The exit code once it has ended; fails the case when it does not end in time.
  DWORD exit_code(const char* what);

 private:
  Driver& m_driver;
  PROCESS_INFORMATION m_info{};
};

// A named case; `run` returns when it passed, and fails through the driver otherwise.
struct Case {
  std::wstring_view name;
  void (*run)(Driver&);
};

// Each area's table of cases, in its own file.
std::vector<Case> dialog_cases();
std::vector<Case> preview_cases();
std::vector<Case> resource_cases();
std::vector<Case> saver_cases();
std::vector<Case> settings_cases();
std::vector<Case> start_cases();

// Ends `process` if it still runs, and waits for it to go (its windows with it).
void end_process(HANDLE process);

// Handles the driver's own messages (its host window) while it waits.
void pump();

// Waits until `done` holds, pumping messages; false when `ms` pass first.
bool wait_until(const std::function<bool()>& done, DWORD ms = kPatienceMs);

HWND saver_window();
// The saver's window once it is shown; fails the case when none shows.
HWND wait_for_saver(Driver& driver, const Process& process);

// What a failing case tells of a program's window beside what it waited for: whether the program
// still runs and answers its messages, and where the window is.
std::string window_state(const Process& process, HWND window);

// The screen's pixels in `r` (screen coordinates), as 0x00RRGGBB.
gfx::Bitmap screen_pixels(const RECT& r);
int count_not_black(const gfx::Bitmap& b);
RECT virtual_screen();

// A Unix path as Wine's drive for the root names it.
std::wstring windows_path(std::wstring path);

// A borderless host window of the driver's own, like the host's preview pane.
HWND make_host(Driver& driver, int width, int height);

// A window handle as the command line passes it, in decimal.
std::wstring decimal(HWND window);

// The text of a message box's message (its static control with the id 0xFFFF).
std::wstring box_text(HWND box);

// A window's text as UTF-8.
std::string text_of(HWND window);

}  // namespace mirte::win32_driver
