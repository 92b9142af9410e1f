#pragma once

#include <cstdint>

#include "gfx/bitmap.h"
#include "platform/platform.h"

namespace mirte::preview {

// The preview window: the whole window black with the 64 x 64 chick centred in it, painted on request.
// It exists before its window does, so that it can take the events a platform sends while the window is
// being created.
class TPrev : public platform::EventSink {
 public:
  static constexpr std::int32_t kPictureSize = 64;

  // `has_host`: the window is a child of the saver host's window (false: a top-level window).
  TPrev(platform::Platform& platform, bool has_host);

  // The window this object paints, once created (an event that comes earlier names it too).
  void set_window(platform::WindowHandle window) { m_window = window; }

  // Creation: hides the cursor once when there is no host.
  void FormCreate();
  // Activation: hides the application's taskbar entry.
  void FormActivate();
  // Paints the window: black, with the picture at (PicX, PicY), into a bitmap of the window's size, and
  // presents it whole. On a scaled host window the picture is the one of the logical window size, each
  // pixel a block of the window's scale.
  void FormPaint();

  // Paint and resize repaint; close requests and a vanished host end the preview; input does nothing.
  bool on_event(const platform::Event& event) override;

  void set_size(std::int32_t width, std::int32_t height);
  std::int32_t width() const { return m_width; }
  std::int32_t height() const { return m_height; }
  bool closed() const { return m_closed; }
  std::int32_t scale() const { return m_scale; }

  std::int32_t PicX = 0;
  std::int32_t PicY = 0;

 private:
  platform::Platform& m_platform;
  platform::WindowHandle m_window = 0;
  bool m_has_host;
  std::int32_t m_width = 0;
  std::int32_t m_height = 0;
  bool m_closed = false;
  gfx::Bitmap m_picture;
  gfx::Bitmap m_frame;
  std::int32_t m_scale = 1;
  gfx::Bitmap m_enlarged_picture;  // m_picture at m_scale, when above 1
};

// Where the picture's left (or top) edge goes in a window `size` pixels wide (or high): half the size,
// an odd pixel dropped, minus half the picture.
std::int32_t picture_offset(std::int32_t size);

// The preview's life once start-up has created, shown and placed its window (width x height, the
// window's current size): a first paint, then events until a close request or the host's window is gone.
// The window is not destroyed here. Returns the exit code, 0.
int run_preview_window(platform::Platform& platform, TPrev& prev, std::int32_t width, std::int32_t height);

}  // namespace mirte::preview
