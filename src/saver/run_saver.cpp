#include "saver/run_saver.h"

#include <limits>

#include "saver/saver_window.h"

namespace mirte::saver {

int run_saver(platform::Platform& platform, settings::SettingsStore& store, Random& random) {
  platform::PlatformError error;
  const auto window = platform.create_window({"TSCRForm", "SCRForm", 0, true}, error);
  if (!window) {
    platform.show_error_box("アプリケーション エラー", error.message);
    return 1;
  }

  TSCRForm form(platform, *window, random);
  form.FormOnCreate(store);
  platform.show_window(*window, true);

  // The message loop: waiting events first; when none is left, the tick. A close request ends the loop
  // only once the running handler or tick has returned.
  for (;;) {
    platform.dispatch_events(form);
    if (form.close_requested()) break;
    bool done = true;
    form.AppIdle(done);
    if (form.close_requested()) break;
    if (done) platform.wait_for_event(std::numeric_limits<std::uint32_t>::max());
  }

  form.FormDestroy();
  platform.destroy_window(*window);
  return 0;
}

}  // namespace mirte::saver
