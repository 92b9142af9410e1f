#pragma once

// The saver window's surface: the picture over every output. With one output showing all of it, frames
// are composed straight in that output's wl_shm buffers, each in whichever the compositor has let go, and
// presenting copies nothing: at 1920 x 1080, Speed 170, that spares the saver plus sway about 0.6 % of a
// core and 8 MiB against composing in a bitmap of its own (bench/wayland_x11_cpu.sh, 1.36 % against
// 2.01 %). Otherwise frames are composed in a private bitmap whose changed areas each output copies its
// part of.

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

  // Picks where the next frame is composed, once per frame: asked again before present, the same.
  gfx::View pixels() override;
  std::int32_t age() const override { return m_age; }
  void present(std::span<const gfx::Rect> changed) override;

  // Black pixels of width x height.
  void resize(std::int32_t width, std::int32_t height);
  // Said before an output's surface goes.
  void output_going(const OutputSurface* output);

 private:
  OutputSurface* direct_output() const;
  void choose();

  wl_display* m_display;
  std::function<std::vector<PlacedOutput>()> m_outputs;
  std::int32_t m_width = 0, m_height = 0;
  std::uint64_t m_composed = 0;  // frames presented so far
  // The next frame's place, once pixels() has picked it: a buffer of m_direct, or m_private when null.
  bool m_picked = false;
  OutputSurface* m_direct = nullptr;
  ShmBuffer* m_chosen = nullptr;
  std::int32_t m_age = 0;
  // The frame while no single output shows it all, or while the compositor holds every buffer of the one
  // that does; dropped while frames go to the buffers.
  gfx::Bitmap m_private;
  std::uint64_t m_private_frame = ShmBuffer::kBlack;
};

}  // namespace mirte::wayland
