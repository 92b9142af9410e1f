// The page's program: what the page's script calls. The script opens one Page, which lives as long as the
// page, and hands it to every call.
// The start screen is the preview's window and the settings dialog; the saver is started the way the
// runner starts it (app::SaverRun), and the page's own animation frames drive it (app::run_due_steps),
// its input reaching the saver's window through the canvas platform.
#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/backend_table.h"
#include "app/request.h"
#include "app/runner.h"
#include "platform/backend_row.h"
#include "platform/web/canvas_platform.h"
#include "platform/web/page_dialog.h"
#include "platform/web/page_links.h"
#include "platform/web/storage_file.h"
#include "preview/preview_window.h"
#include "programs/web_page_options.h"
#include "settings/ini_file_store.h"
#include "settings/override_store.h"

namespace {

using namespace mirte;

// A frame period of 0 or less makes every step a frame: an animation frame takes no more than this many.
constexpr int kMostStepsPerFrame = 2;

// One saver run: from a start to the close the exit rules ask for (or the page's stop).
struct Run {
  Run(platform::Platform& platform, std::optional<std::int32_t> seed)
      : random(seed ? saver::Random::fixed(static_cast<std::uint64_t>(*seed)) : saver::Random::from_clock()),
        saver(platform, random) {}
  saver::Random random;
  app::SaverRun saver;
};

struct Page {
  std::string error;
  std::optional<web::PageOptions> options;
  // The backend the program's table opens for the saver over the page: the canvases.
  std::unique_ptr<platform::Platform> backend;
  web::CanvasPlatform* canvas = nullptr;
  // The settings file: the browser's storage.
  web::StorageFile file;
  settings::IniFileStore kept{file};
  web::PageLinks links;
  // The start screen: the preview and the dialog (none in kiosk mode).
  std::unique_ptr<preview::PreviewWindow> preview;
  std::unique_ptr<web::PageDialog> dialog;
  std::unique_ptr<Run> run;
};

}  // namespace

extern "C" {

// Reads the address's query (what follows its "?") and opens the canvases. mirte_web_error says whether
// that went well.
EMSCRIPTEN_KEEPALIVE Page* mirte_web_open(const char* query) {
  auto page = std::make_unique<Page>();
  page->options = web::page_options(query ? query : "", page->error);
  if (page->options) {
    app::OpenedBackend opened = app::open_backend(platform::backend_table(), app::parse_request({"mirte"}));
    if (opened.platform) {
      page->backend = std::move(opened.platform);
      // This program's table has the canvases' row alone.
      page->canvas = static_cast<web::CanvasPlatform*>(page->backend.get());
    } else {
      page->error = "mirte: " + opened.error.message();
      page->options.reset();
    }
  }
  return page.release();
}

// "" when the page opened, else the one line to show.
EMSCRIPTEN_KEEPALIVE const char* mirte_web_error(Page* page) {
  return page->error.c_str();
}

EMSCRIPTEN_KEEPALIVE web::CanvasPlatform* mirte_web_platform(Page* page) {
  return page->canvas;
}

EMSCRIPTEN_KEEPALIVE int mirte_web_scale(Page* page) {
  return page->options ? page->options->scale : 0;
}

EMSCRIPTEN_KEEPALIVE int mirte_web_kiosk(Page* page) {
  return page->options && page->options->kiosk ? 1 : 0;
}

// The start screen: the preview in its canvas (sized before), and the settings dialog, whose elements are
// made now. Returns the dialog, for its controls' input.
EMSCRIPTEN_KEEPALIVE web::PageDialog* mirte_web_start_screen(Page* page) {
  if (!page->canvas || page->dialog) return page->dialog.get();
  page->preview = std::make_unique<preview::PreviewWindow>(*page->canvas, true);
  platform::PlatformError error;
  if (const auto window =
          page->canvas->create_window({std::string(platform::window_class(platform::InstanceRole::preview)),
                                       "Prev", platform::Placement::child, 0},
                                      page->preview.get(), error)) {
    page->preview->set_window(*window);
    page->preview->create();
    const gfx::Rect size = page->canvas->client_rect(*window);
    page->preview->start(size.width(), size.height());
  }
  page->dialog = std::make_unique<web::PageDialog>(page->kept, page->links, *page->canvas);
  page->dialog->open();
  return page->dialog.get();
}

// Starts a saver on the saver's canvas (sized before): from the start screen with the settings its dialog
// holds, in kiosk mode with the kept ones and the saver's defaults; the address's for this run over
// either. "" when it started, else the one line to show.
EMSCRIPTEN_KEEPALIVE const char* mirte_web_start(Page* page) {
  page->run.reset();
  page->error.clear();
  if (!page->canvas) return page->error.c_str();
  std::optional<settings::OverrideStore> shown;
  if (page->dialog) {
    const settings::Settings s = page->dialog->settings();
    shown.emplace(page->kept, settings::SettingsOverride{s.speed, s.count, s.background});
  }
  settings::OverrideStore store(shown ? static_cast<settings::SettingsStore&>(*shown) : page->kept,
                                page->options->settings);
  page->run = std::make_unique<Run>(*page->canvas, page->options->seed);
  platform::PlatformError error;
  if (!page->run->saver.start(store, platform::Placement::cover_screen, 0, error)) {
    page->error = "mirte: " + error.message();
    page->run.reset();
  }
  return page->error.c_str();
}

// The steps due by now (the animation frame's). Returns in how many milliseconds the next is due; -1 when
// none is (the saver finished, or waits for an event).
EMSCRIPTEN_KEEPALIVE int mirte_web_step(Page* page) {
  if (!page->run) return -1;
  const std::optional<std::uint32_t> due =
      app::run_due_steps(*page->canvas, page->run->saver.saver(), kMostStepsPerFrame);
  if (!due) return -1;
  const auto wait = static_cast<std::int32_t>(*due - page->canvas->tick_count());
  return wait > 0 ? wait : 0;
}

// 1 once the saver asked to close (or none runs).
EMSCRIPTEN_KEEPALIVE int mirte_web_finished(Page* page) {
  return !page->run || page->run->saver.saver().finished() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void mirte_web_stop(Page* page) {
  page->run.reset();
}

}  // extern "C"
