// What the probes' first-frame cases share (mirte_x11_probe --first-picture, mirte_wayland_probe first):
// a star sky scene's first frame shown through a backend's surface, and the frame it must equal.
#pragma once

#include <cstdio>

#include "gfx/bitmap.h"
#include "platform/platform.h"
#include "saver/random.h"
#include "saver/scene.h"

namespace mirte::probe {

// Writes `picture` to `path` as a PPM, for the case scripts to compare screenshots with.
inline bool write_ppm(const gfx::Bitmap& picture, const char* path) {
  std::FILE* out = std::fopen(path, "wb");
  if (!out) return false;
  std::fprintf(out, "P6\n%d %d\n255\n", picture.width(), picture.height());
  for (std::int32_t y = 0; y < picture.height(); ++y)
    for (std::int32_t x = 0; x < picture.width(); ++x) {
      const gfx::Pixel p = picture.at(x, y);
      const unsigned char rgb[] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                   static_cast<unsigned char>(p)};
      std::fwrite(rgb, 1, 3, out);
    }
  return std::fclose(out) == 0;
}

// Shows the first frame of a star sky scene of `size` at `scale` (15 chicks, a fixed seed), composed in the
// surface and presented. Returns the frame a scene of the same seed composes first in a plain bitmap,
// which the screen must show.
inline gfx::Bitmap show_first_frame(platform::Surface& surface, const gfx::Rect& size, std::int32_t scale) {
  saver::Random random = saver::Random::fixed(5), composing_random = saver::Random::fixed(5);
  saver::Scene scene(saver::Background::star_sky, 15, size.width(), size.height(), scale, {}, random);
  saver::Scene composing(saver::Background::star_sky, 15, size.width(), size.height(), scale, {},
                         composing_random);
  gfx::Bitmap expected(size.width(), size.height());
  composing.compose(expected, 0);
  scene.compose(surface.pixels(), surface.age());
  surface.present({});
  return expected;
}

}  // namespace mirte::probe
