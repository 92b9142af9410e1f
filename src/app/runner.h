#pragma once

#include <cstdint>
#include <optional>

#include "platform/platform.h"
#include "platform/window_logic.h"
#include "saver/random.h"
#include "saver/saver_window.h"
#include "settings/settings.h"

namespace mirte::app {

// The loop for a window's logic, where the program owns the loop: the events waiting first, then the
// logic's steps, sleeping in the platform between them until the next is due or an event comes, until the
// logic is finished. A step due at once still lets the events waiting by then in first.
void run(platform::Platform& platform, platform::WindowLogic& logic);

// One step of that loop: the step due now, then the events until the next is due (none when it is due at
// once). True when the next step is due at once.
bool run_step(platform::Platform& platform, platform::WindowLogic& logic);

// The steps due by now, for a host whose own loop hands the window its events as they come (a browser's
// animation frames): each at the platform's clock as run() takes them, the events waiting by then
// dispatched between two, and at most `most` of them, so that a frame period of 0 or less (a frame at
// every step) still gives the host its loop back. Returns when the next step is due; nothing when no step
// is due until an event asks for one, or once the logic is finished.
std::optional<std::uint32_t> run_due_steps(platform::Platform& platform, platform::WindowLogic& logic,
                                           int most);

// Saver mode's window over its life: the window's logic first, then, on start, its "TSCRForm" window
// (`placement`: cover_screen, or adopt_window of `host`, or adopt_root), creation (the desktop snapshot is
// taken before the window shows) and showing it; at its end, destruction and the window's end. Whoever
// owns the loop drives saver() between the two: run(), or a host's own frames through run_due_steps().
class SaverRun {
 public:
  // `scale`: 1 to 8 draws at that scale; 0 at the window's own.
  SaverRun(platform::Platform& platform, saver::Random& random, std::int32_t scale = 0);
  SaverRun(const SaverRun&) = delete;
  SaverRun& operator=(const SaverRun&) = delete;
  ~SaverRun();

  // Creates, builds from `store` and shows the window. False, with `error` filled and nothing shown, when
  // the window could not be created or adopted.
  bool start(settings::SettingsStore& store, platform::Placement placement, platform::WindowHandle host,
             platform::PlatformError& error);
  saver::SaverWindow& saver() { return m_saver; }
  // The window, once started.
  std::optional<platform::WindowHandle> window() const { return m_window; }

 private:
  platform::Platform& m_platform;
  saver::SaverWindow m_saver;
  std::optional<platform::WindowHandle> m_window;
};

// The whole life of saver mode: the window's logic first, then its "TSCRForm" window (`placement`:
// cover_screen, or adopt_window of `host`, or adopt_root), creation (the desktop snapshot is taken before
// the window shows), showing it, the loop until the saver closes, destruction, and the window's end. True
// when it ran to its end; false, with `error` filled and nothing shown, when the window could not be
// created or adopted. `scale`: 1 to 8 draws at that scale; 0 at the window's own.
bool run_saver(platform::Platform& platform, settings::SettingsStore& store, saver::Random& random,
               platform::Placement placement, platform::WindowHandle host, platform::PlatformError& error,
               std::int32_t scale = 0);

}  // namespace mirte::app
