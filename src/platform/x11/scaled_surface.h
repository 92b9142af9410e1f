#pragma once

// A surface for a scaled screen whose frames are composed at the logical size: the logical frame lives in
// an image (shared with the server where MIT-SHM allows), its changed areas go to a pixmap of that size,
// and XRender enlarges them from there onto the window with a scaling transform and the nearest filter,
// so the client composes and sends a quarter of the pixels at scale 2 and holds no full-size frame.

#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include <memory>
#include <span>

#include "gfx/bitmap.h"
#include "platform/platform.h"
#include "platform/x11/extension_calls.h"
#include "platform/x11/shared_image.h"

namespace mirte::x11 {

class ScaledSurface final : public platform::Surface {
 public:
  // Null when the server cannot enlarge for this window: no XRender 0.6 (transforms), no nearest filter,
  // or a visual whose pixels are not our 0x00RRGGBB words.
  static std::unique_ptr<ScaledSurface> create(Display* display, Window window);
  ~ScaledSurface() override;
  ScaledSurface(const ScaledSurface&) = delete;
  ScaledSurface& operator=(const ScaledSurface&) = delete;

  Memory memory() const override;
  gfx::View pixels() override;
  void present(std::span<const gfx::Rect> changed) override;

  // Black logical pixels for a width x height window at `scale`; false when they could not be made.
  bool resize(int width, int height, int scale);
  bool uses_shm() const { return m_image.shared(); }

 private:
  ScaledSurface(const RenderCalls& render, Display* display, Window window, Visual* visual,
                XRenderPictFormat* window_format, XRenderPictFormat* logical_format);
  void release();
  void wait_for_upload();

  const RenderCalls& m_render;
  Display* m_display;
  Window m_window;
  Visual* m_visual;
  XRenderPictFormat* m_logical_format;
  GC m_gc = nullptr;
  Picture m_window_picture = None;
  Pixmap m_pixmap = None;  // the logical frame, in the server
  Picture m_logical_picture = None;
  SharedImage m_image;  // the logical frame, composed in
  bool m_shm_ok;        // MIT-SHM worked so far
  bool m_whole_next = true;
  unsigned long m_upload = 0;  // the request whose reading of the shared image we wait for; 0: none
  int m_width = 0, m_height = 0, m_scale = 1;  // the window
  int m_logical_width = 0, m_logical_height = 0;
};

}  // namespace mirte::x11
