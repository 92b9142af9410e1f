// The saver in the page: what the page's script calls. This adapter drives today's saver window object
// step by step, doing what its idle loop does without the wait (the browser's animation frames pace the
// steps). To be replaced by the saver controller's tick(now) once that exists: keep it this small.
#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/web/canvas_platform.h"
#include "platform/web/page_options.h"
#include "saver/saver_window.h"
#include "settings/memory_store.h"
#include "settings/override_store.h"

namespace {

using namespace mirte;

struct Page {
  std::vector<std::pair<std::string, std::string>> parameters;
  std::string error;
  std::optional<platform::web::PageOptions> options;
  platform::web::CanvasPlatform canvas;
  settings::MemoryStore no_file;  // a page has no settings file: the saver's defaults
};

// One saver run: from a start to the close the exit rules ask for (or the page's stop).
struct Run {
  explicit Run(Page& page)
      : random(page.options->seed ? saver::Random::fixed(static_cast<std::uint64_t>(*page.options->seed))
                                  : saver::Random::from_clock()),
        form(page.canvas, random) {}
  saver::Random random;
  saver::TSCRForm form;
  platform::WindowHandle window = 0;
  std::optional<double> due;  // when the next frame is due, in the page's milliseconds; none: at once
};

Page& page() {
  static Page the_page;
  return the_page;
}
std::unique_ptr<Run> run;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void mirte_web_parameter(const char* name, const char* value) {
  page().parameters.emplace_back(name, value);
}

// Checks the parameters given; returns "" when they are good, else the one line to show.
EMSCRIPTEN_KEEPALIVE const char* mirte_web_check() {
  Page& p = page();
  p.error.clear();
  p.options = platform::web::page_options(p.parameters, p.error);
  return p.error.c_str();
}

EMSCRIPTEN_KEEPALIVE int mirte_web_scale() {
  return page().options ? page().options->scale : 0;
}

EMSCRIPTEN_KEEPALIVE int mirte_web_kiosk() {
  return page().options && page().options->kiosk ? 1 : 0;
}

// Starts a saver on a canvas of width x height saver pixels.
EMSCRIPTEN_KEEPALIVE void mirte_web_start(int width, int height) {
  Page& p = page();
  if (!p.options) return;
  run.reset();
  p.canvas.set_canvas_size(width, height);
  run = std::make_unique<Run>(p);
  platform::PlatformError error;
  const auto window =
      p.canvas.create_window({"TSCRForm", "SCRForm", platform::Placement::cover_screen, 0}, &run->form, error);
  run->window = *window;
  run->form.set_window(run->window);
  settings::OverrideStore store(p.no_file, p.options->settings);
  run->form.FormOnCreate(store);
}

// One step at `now` (the animation frame's time): a frame when one is due. Returns when the next is due.
EMSCRIPTEN_KEEPALIVE double mirte_web_tick(double now) {
  if (!run) return now;
  saver::TSCRForm& form = run->form;
  if (run->due && now < *run->due) return *run->due;
  form.compose();
  page().canvas.present(run->window, form.WorkBmp, form.changed_rects());
  if (form.IdleCount < 5) ++form.IdleCount;
  // On time on average; after a long gap (a hidden tab) the next frame comes a period later, not in a burst.
  double due = run->due.value_or(now) + form.Speed;
  if (due <= now) due = now + form.Speed;
  run->due = due;
  return due;
}

// Input on the canvas: 0 a key, 1 a button, 2 a movement to (x, y) in saver pixels. Returns 1 when the
// saver asks to close.
EMSCRIPTEN_KEEPALIVE int mirte_web_input(int kind, int x, int y) {
  if (!run) return 1;
  static constexpr platform::EventType kTypes[] = {platform::EventType::key_down, platform::EventType::mouse_down,
                                                   platform::EventType::mouse_move};
  if (kind < 0 || kind > 2) return 0;
  run->form.on_event({kTypes[kind], run->window, x, y, 0});
  return run->form.close_requested() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void mirte_web_resize(int width, int height) {
  if (!run) return;
  page().canvas.set_canvas_size(width, height);
  run->form.on_event({platform::EventType::resize, run->window, width, height, 0});
}

EMSCRIPTEN_KEEPALIVE void mirte_web_stop() {
  if (run) run->form.FormDestroy();
  run.reset();
}

}  // extern "C"
