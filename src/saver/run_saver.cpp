#include "saver/run_saver.h"

#include <limits>

#include "saver/saver_window.h"

namespace mirte::saver {

bool run_saver(platform::Platform& platform, settings::SettingsStore& store, Random& random,
               platform::Placement placement, platform::WindowHandle host, platform::PlatformError& error,
               std::int32_t scale) {
  TSCRForm form(platform, random);
  form.set_scale_option(scale);
  const auto window = platform.create_window({"TSCRForm", "SCRForm", placement, host}, &form, error);
  if (!window) return false;
  form.set_window(*window);
  form.FormOnCreate(store);
  platform.show_window(*window, true);

  // The message loop: waiting events first; when none is left, the tick. A close request ends the loop
  // only once the running handler or tick has returned.
  for (;;) {
    platform.dispatch_events();
    if (form.close_requested()) break;
    bool done = true;
    form.AppIdle(done);
    if (form.close_requested()) break;
    if (done) platform.wait_for_event(std::numeric_limits<std::uint32_t>::max());
  }

  form.FormDestroy();
  platform.destroy_window(*window);
  return true;
}

}  // namespace mirte::saver
