#pragma once

#include <cstdint>
#include <optional>

#include "gfx/bitmap.h"
#include "platform/platform.h"
#include "platform/window_logic.h"

namespace mirte::preview {

inline constexpr std::int32_t kPictureSize = 64;

// Where the picture's top-left corner goes in the preview's frame.
struct PicturePosition {
  std::int32_t x = 0, y = 0;
  friend constexpr bool operator==(const PicturePosition&, const PicturePosition&) = default;
};

// Where the picture's left (or top) edge goes in a window `size` pixels wide (or high): half the size,
// an odd pixel dropped, minus half the picture.
std::int32_t picture_offset(std::int32_t size);

// The preview's picture: `frame` all black with `picture` centred in it, cut off at the edges. Returns
// where the picture went. At scale s the frame shows the preview of the logical window ceil(W / s) x
// ceil(H / s), each pixel an s x s block: `picture` is then the picture already enlarged s times, and the
// position returned is the logical one.
PicturePosition compose_preview(gfx::View frame, const gfx::Bitmap& picture, std::int32_t scale = 1);

// The preview window's logic: painted on request, never on the clock. It exists before its window does,
// so that it can take the events a platform sends while the window is being created.
class PreviewWindow : public platform::WindowLogic {
 public:
  // `has_host`: the window is a child of the saver host's window (false: a top-level window).
  PreviewWindow(platform::Platform& platform, bool has_host);

  // The window this object paints, once created (an event that comes earlier names it too).
  void set_window(platform::WindowHandle window) { m_window = window; }

  // Creation: hides the cursor once when there is no host.
  void create();
  // Once start-up has created, shown and placed the window (width x height, its current size): the first
  // paint, unless the window was closed or lost while it was being created.
  void start(std::int32_t width, std::int32_t height);
  // Paints the window: the preview's picture in a frame of the window's size, presented whole; on a
  // scaled window, the logical window's picture enlarged.
  void paint();

  // Nothing is ever due: the preview only answers events.
  std::optional<std::uint32_t> tick(std::uint32_t now) override;
  // After a close request or the host's window is gone.
  bool finished() const override { return m_closed; }
  // Paint and resize repaint; close requests and a vanished host end the preview; input does nothing.
  bool on_event(const platform::Event& event) override;

  void set_size(std::int32_t width, std::int32_t height);
  std::int32_t width() const { return m_width; }
  std::int32_t height() const { return m_height; }
  // Where the last paint put the picture, in logical pixels.
  PicturePosition picture_position() const { return m_picture_position; }
  // The window's scale at the last paint.
  std::int32_t scale() const { return m_scale; }

 private:
  platform::Platform& m_platform;
  platform::WindowHandle m_window = 0;
  bool m_has_host;
  std::int32_t m_width = 0;
  std::int32_t m_height = 0;
  bool m_closed = false;
  PicturePosition m_picture_position;
  gfx::Bitmap m_picture;
  std::int32_t m_scale = 1;
  gfx::Bitmap m_enlarged_picture;  // m_picture at m_scale, when above 1
};

}  // namespace mirte::preview
