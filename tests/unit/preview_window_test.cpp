/*
 * Checks the preview's painting, cursor handling and life cycle on a headless platform, where a
 * window's pixels, its presents and the cursor count can be read back. Frames are compared with
 * expected_paint, which builds the wanted picture pixel by pixel without the preview's own
 * drawing. The painting tests create a window with the PreviewWindow as its handler and hand it
 * over with set_window, then either call paint directly or let start and app::run work through
 * events. Those events are posted beforehand, since run comes back only when the preview has
 * ended.
 */
#include "preview/preview_window.h"

#include <gtest/gtest.h>

#include "app/runner.h"
#include "gfx/canvas.h"
#include "pictures.h"
#include "platform/headless/headless_platform.h"

namespace mirte::preview {
namespace {

using platform::EventType;
using headless::HeadlessPlatform;

TEST(Preview, PictureOffsets) {
  struct Case {
    std::int32_t size, offset;
  };
  // The offset is (size - 64) / 2 rounded down, not towards zero: 151 gives 87 / 2 = 43, and 1
  // gives -63 / 2 = -32, where plain integer division would give -31.
  for (const Case c : {Case{152, 44}, Case{112, 24}, Case{151, 43}, Case{111, 23}, Case{64, 0}, Case{40, -12},
                       Case{30, -17}, Case{0, -32}, Case{1, -32}, Case{65, 0}}) {
    EXPECT_EQ(picture_offset(c.size), c.offset) << c.size;
  }
}

// The window's whole picture: black, with the preview picture at (x, y), cut off at the edges.
gfx::Bitmap expected_paint(std::int32_t w, std::int32_t h, std::int32_t x, std::int32_t y) {
  gfx::Bitmap b(w, h);
  const gfx::Bitmap picture = resources::preview_picture();
  for (std::int32_t row = 0; row < h; ++row)
    for (std::int32_t col = 0; col < w; ++col) {
      // Testing first keeps the picture's coordinates within 0 to 63. With x = -12, column 0 of
      // the window shows column 12 of the picture.
      const bool in = col >= x && col < x + 64 && row >= y && row < y + 64;
      b.at(col, row) = in ? picture.at(col - x, row - y) : 0;
    }
  return b;
}

TEST(Preview, PaintsBlackWithThePictureCentred) {
  struct Case {
    std::int32_t w, h, x, y;
  };
  for (const Case c : {Case{152, 112, 44, 24}, Case{151, 111, 43, 23}, Case{64, 64, 0, 0},
                       Case{40, 30, -12, -17}, Case{0, 0, -32, -32}}) {
    HeadlessPlatform p(800, 600);
    PreviewWindow prev(p, true);
    platform::PlatformError error;
    const auto window = *p.create_window({"TPrev", "Prev", platform::Placement::child, 0}, &prev, error);
    prev.set_window(window);
    prev.set_size(c.w, c.h);
    prev.paint();
    // For the 0 x 0 window the frame has no pixels to compare, so only this check sees its -32,
    // -32.
    EXPECT_EQ(prev.picture_position(), (PicturePosition{c.x, c.y}));
    EXPECT_EQ(p.window(window)->frame, expected_paint(c.w, c.h, c.x, c.y)) << c.w << " x " << c.h;
    EXPECT_EQ(p.window(window)->whole_presents, 1);
  }
}

TEST(Preview, CursorHiddenOnlyWithoutAHost) {
  for (const bool has_host : {false, true}) {
    HeadlessPlatform p(800, 600);
    PreviewWindow prev(p, has_host);
    prev.create();
    EXPECT_EQ(p.cursor_count(), has_host ? 0 : -1);
  }
}

TEST(Preview, RunsUntilClosedRepaintingOnRequest) {
  for (const EventType ending : {EventType::close_request, EventType::host_gone}) {
    HeadlessPlatform p(800, 600);
    PreviewWindow prev(p, true);
    platform::PlatformError error;
    const auto host = *p.create_window({"Host", "", platform::Placement::child, 0}, nullptr, error);
    const auto window = *p.create_window({"TPrev", "Prev", platform::Placement::child, host}, &prev, error);
    prev.set_window(window);
    // Keys and mouse must neither end the preview nor repaint it. If one did end it, the paint at
    // 20 and the resize at 40 would be lost and the present count would stay at 1.
    p.post_at(10, {EventType::key_down, window, 0, 0, 32});
    p.post_at(11, {EventType::mouse_move, window, 5, 5, 0});
    p.post_at(12, {EventType::mouse_down, window, 5, 5, 1});
    p.post_at(20, {EventType::paint, window, 0, 0, 0});
    p.post_at(40, {EventType::resize, window, 151, 111, 0});
    p.post_at(50, {ending, window, 0, 0, 0});
    p.post_at(50, {EventType::paint, window, 0, 0, 0});  // queued behind the end: ignored
    prev.start(152, 112);
    app::run(p, prev);
    const auto* w = p.window(window);
    EXPECT_EQ(w->presents, 3) << "first paint, paint request, resize";
    EXPECT_EQ(w->frame, expected_paint(151, 111, 43, 23));
    EXPECT_EQ(p.cursor_count(), 0);
  }
}

TEST(Preview, EventsWhileTheWindowIsCreatedPaintAtTheHostsSize) {
  // As Windows does: size and paint arrive inside the window's creation, before start-up has placed it.
  // They paint at once, and the picture ends up right.
  HeadlessPlatform p(800, 600);
  platform::PlatformError error;
  const auto host = *p.create_window({"Host", "", platform::Placement::child, 0}, nullptr, error);
  p.set_window_bounds(host, {10, 10, 162, 122});
  // Set after the host is created, so that these events meet the preview's window and not the
  // host's.
  p.deliver_on_create({EventType::paint, EventType::resize});
  PreviewWindow prev(p, true);
  const auto window = *p.create_window({"TPrev", "Prev", platform::Placement::child, host}, &prev, error);
  // Neither set_size nor start has run yet, so this width came in while the window was being
  // created.
  EXPECT_EQ(prev.width(), 152);
  EXPECT_EQ(p.window(window)->frame, expected_paint(152, 112, 44, 24)) << "painted before create returned";
  prev.set_window(window);
  p.post_at(5, {EventType::close_request, window, 0, 0, 0});
  prev.start(152, 112);
  app::run(p, prev);
  EXPECT_EQ(p.window(window)->frame, expected_paint(152, 112, 44, 24));

  // A close (or the host's end) while being created: nothing more is painted.
  p.deliver_on_create({EventType::host_gone});
  PreviewWindow gone(p, true);
  const auto second = *p.create_window({"TPrev", "Prev", platform::Placement::child, host}, &gone, error);
  gone.set_window(second);
  // No closing event is posted for this window: run has to return because of the end already seen
  // during creation, and start must skip its first paint.
  gone.start(152, 112);
  app::run(p, gone);
  EXPECT_EQ(p.window(second)->presents, 0);
}

}  // namespace
}  // namespace mirte::preview
