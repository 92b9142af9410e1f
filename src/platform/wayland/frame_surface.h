#pragma once

// The saver window's surface: the picture over every output. With one output showing all of it, frames
// are composed straight in that output's wl_shm buffers and presenting copies nothing; otherwise they are
// composed in a private bitmap whose changed areas each output copies its part of.

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "gfx/bitmap.h"
#include "platform/platform.h"
#include "platform/wayland/output_surface.h"

namespace mirte::wayland {

// An output's surface and where its top-left corner lies in the picture.
struct PlacedOutput {
  OutputSurface* surface;
  std::int32_t left, top;
};

class FrameSurface final : public platform::Surface {
 public:
  // `outputs` lists the surfaces that show the picture now.
  FrameSurface(wl_display* display, std::function<std::vector<PlacedOutput>()> outputs);

  Memory memory() const override { return m_direct ? Memory::display : Memory::private_buffer; }
  gfx::View pixels() override;
  void present(std::span<const gfx::Rect> changed) override;
  // Each buffer, ours or an output's, is brought up to date by the areas alone.
  bool wants_small_areas() const override { return true; }
  // The first frame in a buffer of its own, with one output showing all of it (first_picture.cpp).
  bool takes_first_picture() const override;
  void present_first(const gfx::SparsePicture& picture) override;

  // Black pixels of width x height.
  void resize(std::int32_t width, std::int32_t height);
  // Said before an output's surface goes: a frame composed in its buffers moves to a private bitmap.
  void output_going(const OutputSurface* output);

 private:
  OutputSurface* direct_output() const;
  void compose_in(OutputSurface* direct);

  wl_display* m_display;
  std::function<std::vector<PlacedOutput>()> m_outputs;
  std::int32_t m_width = 0, m_height = 0;
  OutputSurface* m_direct = nullptr;  // the output whose buffers frames are composed in
  gfx::Bitmap m_private;              // the frame, while m_direct is null
};

}  // namespace mirte::wayland
