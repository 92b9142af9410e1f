#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/enlarge.h"
#include "gfx/image_list.h"
#include "saver/chick.h"
#include "saver/random.h"
#include "saver/star_index.h"
#include "saver/star_sky.h"

namespace mirte::saver {

// What the flock flies over, as the settings file stores it (0, 1, 2).
enum class Background : std::int32_t {
  star_sky = 0,  // a star panorama scrolling one pixel a frame
  black = 1,
  desktop = 2,  // the picture of the screen taken before the saver showed
  // Any other stored value: nothing is laid and nothing is taken off, so the chicks leave trails.
  none = -1,
};

// The background a stored value names; values outside 0 .. 2 are `none`.
Background background_from_stored(std::int32_t stored);

// The saver's picture: background, flock and their composition into a frame, with the areas each frame
// changed. It knows no platform and no clock: it draws into the frame it is given, one frame per compose().
// At scale s the flock and the star sky live on a logical screen of ceil(W / s) x ceil(H / s), each logical
// pixel an s x s block of the frame (the last ones cut); the desktop picture keeps the frame's own pixels.
class Scene {
 public:
  // A scene for a width x height frame at `scale` (1 to 8). `desktop` is the picture behind a desktop
  // background (kept only for it), width x height. Re-seeds `random` for the star sky, then for the flock.
  Scene(Background background, std::int32_t count, std::int32_t width, std::int32_t height,
        std::int32_t scale, gfx::Bitmap desktop, Random& random);

  // A new frame size or scale. Every chick stays inside the logical screen, the star sky is scattered again
  // (re-seeding `random`), the desktop picture keeps what overlaps and takes the rest from `desktop`
  // (width x height), and the next compose() draws the whole frame (into a new, black one).
  void resize(std::int32_t width, std::int32_t height, std::int32_t scale, gfx::Bitmap desktop,
              Random& random);

  // How many past frames the scene remembers: a frame composed longer ago than this is cleared and drawn
  // whole when it comes back.
  static constexpr std::int32_t kRememberedFrames = 4;

  // Moves the flock one step and composes into `frame` (frame_width() x frame_height()). `age` says what
  // `frame` holds: n >= 1, the frame composed n compose() calls ago (1: the previous one; a display that
  // keeps several buffers hands them back older); 0, black (a new buffer). Only what differs from that
  // frame is drawn again. The first frame after creation or a resize takes `frame` as black whatever its
  // age; a frame older than the scene remembers is cleared (with no background, the chicks' trails go).
  // Returns the areas that differ from the previous frame, which is what the display shows now, whatever
  // `frame` held; empty: all of it. A moving star sky changes all over, so its frames return empty.
  const std::vector<gfx::Rect>& compose(gfx::View frame, std::int32_t age);

  // The first frame drawn a band of rows at a time, for a display that shows it from a small buffer (a
  // whole frame's memory is pages the system hands out first, which at start-up can cost several times
  // the rest of the first picture): rows top .. top + band.height() - 1 into `band`, black and the frame's
  // width. The first call takes the step compose() would take. The frame is composed in no buffer, so the
  // next compose(), the second frame, draws a whole one into a new, black buffer. Only while
  // first_rows_drawable().
  void draw_first_rows(gfx::View band, std::int32_t top);
  // No frame was composed since creation or the last resize, and the background leaves nothing in the
  // buffer a frame is composed in (without one, the chicks' trails would be missing from it).
  bool first_rows_drawable() const { return m_composed.empty() && m_background != Background::none; }

  Background background() const { return m_background; }
  // Chicks in the flock: places 1 .. count() fly.
  std::int32_t count() const { return m_count; }
  const Flock& flock() const { return m_flock; }
  Flock& flock() { return m_flock; }
  const gfx::ImageList& sprites() const { return m_sprites; }
  // The desktop picture; empty for the other backgrounds.
  const gfx::Bitmap& desktop() const { return m_desktop; }
  // The panorama column the last frame's view started at, and the one the next frame's view starts at.
  std::int32_t view_left() const { return m_view_left; }
  std::int32_t scroll() const { return m_scroll; }
  // The logical screen the flock and the sky move on.
  std::int32_t width() const { return m_width; }
  std::int32_t height() const { return m_height; }
  // The frame's size in pixels, and how many of them a logical pixel is across.
  std::int32_t frame_width() const { return m_frame_width; }
  std::int32_t frame_height() const { return m_frame_height; }
  std::int32_t scale() const { return m_scale; }

  // Drops the desktop picture, the scene's one large buffer.
  void release_desktop() { m_desktop = gfx::Bitmap(); }

 private:
  void set_size(std::int32_t width, std::int32_t height, std::int32_t scale);
  void scatter_sky(Random& random);
  // A logical rectangle's pixels in the frame.
  gfx::Rect frame_area(const gfx::Rect& logical) const { return gfx::scale_rect(logical, m_scale); }

  Background m_background;
  std::int32_t m_count;
  std::int32_t m_width = 0;  // logical
  std::int32_t m_height = 0;
  std::int32_t m_frame_width = 0;
  std::int32_t m_frame_height = 0;
  std::int32_t m_scale = 1;
  gfx::Bitmap m_desktop;
  gfx::ImageList m_sprites;
  gfx::EnlargedImageList m_enlarged_sprites;  // m_sprites at m_scale, when above 1
  Flock m_flock;
  // The star sky is kept as its lit pixels: a 2W x H panorama would be 63 MiB at 3840 x 2160.
  StarIndex m_stars;
  std::int32_t m_scroll = 0;
  std::int32_t m_view_left = 0;
  // The frames composed since creation or the last resize, newest first, at most kRememberedFrames: where
  // the view and each chick were, so that a buffer holding any of them can be brought up to date.
  struct Composed {
    std::int32_t view_left = 0;
    std::vector<Chick> chicks;  // places 1 .. count()
  };
  void remember_frame();
  // Draws the sprites of `chicks`, higher places on top, in `frame`, or in a band of its rows from `top` on.
  void draw_chicks(gfx::View frame, std::span<const Chick> chicks, std::int32_t top = 0) const;
  // Moves the flock and the sky's view on, as every frame does.
  void step(std::vector<gfx::Rect>* changed);
  // The chicks that fly: places 1 .. count().
  std::span<const Chick> flying() const {
    return {&m_flock[1], static_cast<std::size_t>(std::max(m_count, 0))};
  }
  std::vector<Composed> m_composed;
  std::vector<gfx::Rect> m_changed;
  bool m_first_step_taken = false;  // draw_first_rows took the first frame's step
};

}  // namespace mirte::saver
