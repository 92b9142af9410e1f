#include "gfx/sparse_picture.h"

namespace mirte::gfx {

void draw_sparse(View frame, const SparsePicture& picture) {
  if (picture.scale == 1) {
    for (const SparsePicture::Lit& p : picture.lit) set_pixel(frame, p.x, p.y, p.colour);
  } else {
    for (const SparsePicture::Lit& p : picture.lit) fill(frame, picture.block(p), p.colour);
  }
  for (const SparsePicture::Patch& patch : picture.patches) draw(frame, patch.pixels, patch.area.left, patch.area.top);
}

}  // namespace mirte::gfx
