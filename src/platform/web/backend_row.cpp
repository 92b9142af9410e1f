// The web page's row of the backend table: the saver over the page's canvas, and nothing else (a page has
// no host windows, no preview and no dialog).
#include "platform/backend_row.h"
#include "platform/web/canvas_platform.h"

namespace mirte::backend_rows {
namespace {

bool saver_over_screen(const platform::Start& start) {
  return start.showing == platform::Showing::saver_over_screen;
}

std::unique_ptr<platform::Platform> open_canvas(const platform::Start&, platform::PlatformError&) {
  return std::make_unique<web::CanvasPlatform>();
}

}  // namespace

extern const platform::BackendRow web_row;
const platform::BackendRow web_row{.name = "web", .serves = &saver_over_screen, .open = &open_canvas};

}  // namespace mirte::backend_rows
