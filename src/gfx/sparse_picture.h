#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/canvas.h"

namespace mirte::gfx {

// A picture given as what is not black, to be put over a black window: a window that starts black
// shows it after only these pixels were written and sent. Lit pixels are logical: each is a
// scale x scale block of the frame, cut at its edge. Patches are areas of the frame with all their
// pixels, laid after the lit pixels and in order, so that a patch shows what it covers whatever lies there.
struct SparsePicture {
  // The most logical pixels a side has: a lit place takes 8 bytes, the first picture's lit places are
  // pages to fault in at start-up.
  static constexpr std::int32_t kMaxSide = 65535;
  struct Lit {
    std::uint16_t x, y;
    Pixel colour;  // never black
  };
  struct Patch {
    Rect area;      // in frame pixels, inside the frame
    Bitmap pixels;  // area.width() x area.height()
  };

  std::int32_t width = 0, height = 0;  // the frame's size in pixels
  std::int32_t scale = 1;
  std::vector<Lit> lit;  // each logical place at most once
  std::vector<Patch> patches;

  // The frame area of a lit pixel.
  Rect block(const Lit& p) const {
    return intersect({p.x * scale, p.y * scale, (p.x + 1) * scale, (p.y + 1) * scale}, {0, 0, width, height});
  }
};

// Lays `picture` over `frame`, which is black and of the picture's size.
void draw_sparse(View frame, const SparsePicture& picture);
// The whole frame `picture` gives on black, a band of `rows` frame rows at a time (the last one may be
// shorter), top to bottom: for writing it out without a frame's memory. `band` gets each band's top row
// and its pixels, good until it returns.
void draw_sparse_bands(const SparsePicture& picture, std::int32_t rows,
                       const std::function<void(std::int32_t top, ConstView band)>& band);

}  // namespace mirte::gfx
