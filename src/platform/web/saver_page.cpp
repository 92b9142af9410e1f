// The saver in the page: what the page's script calls. The page owns the loop: its animation frames call
// mirte_web_tick, which hands the saver window's logic the frame's time; the logic never waits.
#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/backend_table.h"
#include "platform/backend_row.h"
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
  // The backend the program's table opens for the page's request: the canvas.
  std::unique_ptr<platform::Platform> backend;
  platform::web::CanvasPlatform* canvas = nullptr;
  settings::MemoryStore no_file;  // a page has no settings file: the saver's defaults
};

// One saver run: from a start to the close the exit rules ask for (or the page's stop).
struct Run {
  explicit Run(Page& page)
      : random(page.options->seed ? saver::Random::fixed(static_cast<std::uint64_t>(*page.options->seed))
                                  : saver::Random::from_clock()),
        form(*page.canvas, random) {}
  saver::Random random;
  saver::SaverWindow form;
  platform::WindowHandle window = 0;
  std::optional<double> due;  // when the next step is due, in the page's milliseconds; none: at once
};

// The saver's clock: milliseconds wrapping at 2^32, as on the desktop.
std::uint32_t saver_clock(double page_ms) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(page_ms));
}

// Animation frames come on the display's refreshes, so a step is taken up to one refresh after it was
// due. Taken that late, it counts from when it was due, so that the frame period holds on average; after a
// longer gap (a hidden tab) from now, so no burst of frames follows.
constexpr double kRefreshSlack = 34.0;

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
  if (p.options && !p.backend) {
    app::OpenedBackend opened = app::open_backend(platform::backend_table(), p.options->request);
    if (opened.platform) {
      p.backend = std::move(opened.platform);
      // This program's table has the canvas's row alone.
      p.canvas = static_cast<platform::web::CanvasPlatform*>(p.backend.get());
    } else {
      p.error = "mirte: " + opened.error.message();
      p.options.reset();
    }
  }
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
  if (!p.options || !p.canvas) return;
  run.reset();
  p.canvas->set_canvas_size(width, height);
  run = std::make_unique<Run>(p);
  platform::PlatformError error;
  const auto window =
      p.canvas->create_window({std::string(platform::window_class(platform::InstanceRole::saver)), "SCRForm",
                               platform::Placement::cover_screen, 0},
                              &run->form, error);
  run->window = *window;
  run->form.set_window(run->window);
  settings::OverrideStore store(p.no_file, p.options->request.options.value_or(settings::SettingsOverride{}));
  run->form.create(store);
}

// One step at `now` (the animation frame's time): a frame when one is due. Returns when the next is due.
EMSCRIPTEN_KEEPALIVE double mirte_web_tick(double now) {
  if (!run) return now;
  if (run->due && now < *run->due) return *run->due;
  const double step_time = run->due && now - *run->due < kRefreshSlack ? *run->due : now;
  const std::uint32_t clock = saver_clock(step_time);
  // A frame's period ends with a step that counts the frame and asks for the next at once: both are taken
  // here, events having come in before this animation frame.
  std::optional<std::uint32_t> next = run->form.tick(clock);
  for (int steps = 1; steps < 3 && next && static_cast<std::int32_t>(*next - clock) <= 0 && !run->form.finished();
       ++steps)
    next = run->form.tick(clock);
  run->due = next ? step_time + static_cast<std::int32_t>(*next - clock) : step_time;
  return *run->due;
}

// Input on the canvas: 0 a key, 1 a button, 2 a movement to (x, y) in saver pixels. Returns 1 when the
// saver asks to close.
EMSCRIPTEN_KEEPALIVE int mirte_web_input(int kind, int x, int y) {
  if (!run) return 1;
  static constexpr platform::EventType kTypes[] = {platform::EventType::key_down, platform::EventType::mouse_down,
                                                   platform::EventType::mouse_move};
  if (kind < 0 || kind > 2) return 0;
  run->form.on_event({kTypes[kind], run->window, x, y, 0});
  return run->form.finished() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void mirte_web_resize(int width, int height) {
  if (!run) return;
  page().canvas->set_canvas_size(width, height);
  run->form.on_event({platform::EventType::resize, run->window, width, height, 0});
}

EMSCRIPTEN_KEEPALIVE void mirte_web_stop() {
  if (run) run->form.destroy();
  run.reset();
}

}  // extern "C"
