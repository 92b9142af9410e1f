// A saver and a preview on a scaled screen show the scale-1 picture of the logical screen, each pixel a
// block; the desktop background keeps its own pixels at full resolution under the enlarged chicks.
#include <gtest/gtest.h>

#include <memory>

#include "app/runner.h"
#include "gfx/canvas.h"
#include "gfx/enlarge.h"
#include "platform/headless/headless_platform.h"
#include "preview/preview_window.h"
#include "saver/saver_window.h"
#include "saver/sprite_sheet.h"
#include "settings/memory_store.h"

namespace mirte {
namespace {

using headless::HeadlessPlatform;

// One frame as the runner drives it: the step that shows it, the events until its period ends, then the
// step that counts it.
void run_frame(platform::Platform& platform, saver::SaverWindow& saver) {
  app::run_step(platform, saver);
  if (saver.frame_period() > 0) saver.tick(platform.tick_count());
}

// A colour no sprite has: where the logical saver shows it, its desktop shows through.
constexpr gfx::Pixel kDesktopKey = 0x0A0B0C;

// A saver on a headless screen of w x h at the platform scale given, its generator seeded as every other
// one in these tests, so that two of them draw the same random numbers.
struct Saver {
  Saver(std::int32_t w, std::int32_t h, std::int32_t background, std::int32_t platform_scale,
        std::int32_t scale_option = 0)
      : platform(w, h), store(100, 12, background), random([this] { return next_seed++; }) {
    platform.set_scale(platform_scale);
    form = std::make_unique<saver::SaverWindow>(platform, random);
    form->set_scale_option(scale_option);
    platform::PlatformError error;
    window = *platform.create_window({"TSCRForm", "SCRForm", platform::Placement::cover_screen, 0},
                                     form.get(), error);
    form->set_window(window);
  }
  void create() { form->create(store); }
  void tick() { run_frame(platform, *form); }
  void resize(std::int32_t w, std::int32_t h) {
    form->on_event({platform::EventType::resize, window, w, h, 0});
  }
  const gfx::Bitmap& shown() { return platform.window(window)->frame; }

  HeadlessPlatform platform;
  settings::MemoryStore store;
  std::uint64_t next_seed = 1;
  saver::Random random;
  platform::WindowHandle window = 0;
  std::unique_ptr<saver::SaverWindow> form;
};

// What the scaled screen must show: the logical frame enlarged and cut, and where it shows the desktop
// key, the scaled screen's own desktop.
gfx::Bitmap expected_screen(const gfx::Bitmap& logical, const gfx::Bitmap& desktop, std::int32_t s) {
  gfx::Bitmap out(desktop.width(), desktop.height());
  gfx::enlarge(logical, logical.bounds(), out, s);
  for (std::int32_t y = 0; y < out.height(); ++y)
    for (std::int32_t x = 0; x < out.width(); ++x)
      if (out.at(x, y) == kDesktopKey) out.at(x, y) = desktop.at(x, y);
  return out;
}

// The first place where two frames differ, for the failure message.
std::string first_difference(const gfx::Bitmap& a, const gfx::Bitmap& b) {
  if (a.width() != b.width() || a.height() != b.height())
    return std::to_string(a.width()) + "x" + std::to_string(a.height()) + " against " +
           std::to_string(b.width()) + "x" + std::to_string(b.height());
  for (std::int32_t y = 0; y < a.height(); ++y)
    for (std::int32_t x = 0; x < a.width(); ++x)
      if (a.at(x, y) != b.at(x, y)) return "first at " + std::to_string(x) + "," + std::to_string(y);
  return "none";
}

TEST(ScaledFrame, IsTheEnlargedLogicalFrameForEveryBackground) {
  const gfx::ImageList sheet = saver::build_sprite_sheet();
  for (int n = 0; n < sheet.count(); ++n)
    for (std::int32_t y = 0; y < gfx::ImageList::kSize; ++y)
      for (std::int32_t x = 0; x < gfx::ImageList::kSize; ++x)
        ASSERT_FALSE(sheet.opaque(n, x, y) && sheet.image(n).at(x, y) == kDesktopKey)
            << "the key is a sprite colour";
  const struct {
    std::int32_t w, h, platform_scale, option, s;  // s: the scale that must be drawn
  } cases[] = {
      {192, 128, 2, 0, 2},                       // divisible
      {203, 121, 2, 0, 2},                       // a partial last column and row
      {250, 170, 3, 0, 3}, {240, 180, 3, 0, 3},  // divisible by 3: whole blocks of another size than 2
      {301, 203, 4, 0, 4}, {203, 121, 1, 2, 2},  // --scale 2 on an unscaled screen
      {203, 121, 3, 2, 2},                       // --scale 2 wins over the screen's 3
      {203, 121, 2, 1, 1},                       // --scale 1: the picture of today
  };
  for (std::int32_t background = 0; background <= 2; ++background) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << "background " << background << ", " << c.w << "x" << c.h
                                        << ", screen scale " << c.platform_scale << ", option " << c.option);
      Saver scaled(c.w, c.h, background, c.platform_scale, c.option);
      for (std::int32_t y = 0; y < c.h; ++y)
        for (std::int32_t x = 0; x < c.w; ++x)
          scaled.platform.desktop().at(x, y) =
              gfx::rgb(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0x80);
      Saver logical(gfx::logical_length(c.w, c.s), gfx::logical_length(c.h, c.s), background, 1);
      gfx::fill(logical.platform.desktop(), logical.platform.desktop().bounds(), kDesktopKey);
      scaled.create();
      logical.create();
      ASSERT_EQ(scaled.form->scale(), c.s);
      ASSERT_EQ(scaled.form->scene().width(), logical.form->scene().width());
      ASSERT_EQ(scaled.form->scene().height(), logical.form->scene().height());
      ASSERT_EQ(scaled.form->scene().scale(), c.s);
      ASSERT_EQ(scaled.form->frame().width(), c.w);
      // Enough ticks for chicks to move, the sky to scroll and a frame to be presented in parts.
      for (int tick = 0; tick < 6; ++tick) {
        scaled.tick();
        logical.tick();
        const gfx::Bitmap expected = expected_screen(logical.shown(), scaled.platform.desktop(), c.s);
        ASSERT_TRUE(scaled.shown() == expected)
            << "tick " << tick << ": " << first_difference(scaled.shown(), expected);
      }
    }
  }
}

// The system's scale changes while the saver runs (the window moved to another monitor): it comes as a
// resize to the same size, and the saver goes on as the logical saver of the new logical size does.
TEST(ScaledFrame, ANewScaleArrivesAsAResize) {
  for (std::int32_t background = 0; background <= 2; ++background) {
    SCOPED_TRACE(::testing::Message() << "background " << background);
    const std::int32_t w = 301, h = 203;
    Saver scaled(w, h, background, 2, 0);
    for (std::int32_t y = 0; y < h; ++y)
      for (std::int32_t x = 0; x < w; ++x)
        scaled.platform.desktop().at(x, y) =
            gfx::rgb(0x40, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
    Saver logical(gfx::logical_length(w, 2), gfx::logical_length(h, 2), background, 1);
    // Its screen grows to w x h at scale 1: its desktop is the key wherever that reaches.
    logical.platform.desktop() = gfx::Bitmap(w, h);
    gfx::fill(logical.platform.desktop(), logical.platform.desktop().bounds(), kDesktopKey);
    scaled.create();
    logical.create();
    for (int tick = 0; tick < 3; ++tick) {
      scaled.tick();
      logical.tick();
    }
    for (const std::int32_t s : {3, 1, 2}) {
      scaled.platform.set_scale(s);
      scaled.resize(w, h);
      logical.resize(gfx::logical_length(w, s), gfx::logical_length(h, s));
      for (int tick = 0; tick < 4; ++tick) {
        scaled.tick();
        logical.tick();
        ASSERT_EQ(scaled.form->scale(), s);
        const gfx::Bitmap expected = expected_screen(logical.shown(), scaled.platform.desktop(), s);
        ASSERT_TRUE(scaled.shown() == expected)
            << "scale " << s << ", tick " << tick << ": " << first_difference(scaled.shown(), expected);
      }
    }
  }
}

TEST(ScaledPreview, IsTheEnlargedPreviewOfTheLogicalWindow) {
  const struct { std::int32_t w, h, s; } cases[] = {{152, 112, 2}, {153, 111, 2}, {301, 200, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " s=" << c.s);
    HeadlessPlatform scaled_platform(800, 600), logical_platform(800, 600);
    scaled_platform.set_scale(c.s);
    preview::PreviewWindow scaled(scaled_platform, true), logical(logical_platform, true);
    platform::PlatformError error;
    const auto a =
        scaled_platform.create_window({"TPrev", "Prev", platform::Placement::child, 0}, &scaled, error);
    const auto b =
        logical_platform.create_window({"TPrev", "Prev", platform::Placement::child, 0}, &logical, error);
    scaled.set_window(*a);
    logical.set_window(*b);
    scaled.set_size(c.w, c.h);
    logical.set_size(gfx::logical_length(c.w, c.s), gfx::logical_length(c.h, c.s));
    scaled.paint();
    logical.paint();
    const gfx::Bitmap& shown = scaled_platform.window(*a)->frame;
    gfx::Bitmap expected(c.w, c.h);
    gfx::enlarge(logical_platform.window(*b)->frame, {0, 0, c.w, c.h}, expected, c.s);
    EXPECT_EQ(scaled.scale(), c.s);
    EXPECT_EQ(scaled.picture_position(), logical.picture_position());
    EXPECT_TRUE(shown == expected) << first_difference(shown, expected);
  }
}

}  // namespace
}  // namespace mirte
