/*
 * Loads the chicks' frames from picture resources.
 */
#include "saver/sprite_sheet.h"

#include "gfx/canvas.h"
#include "pictures.h"

namespace mirte::saver {

gfx::ImageList build_sprite_sheet() {
  gfx::ImageList sheet;
  // Repeats are added again: picture 2 fills indexes 1 and 3.
  for (int picture : kFramePictures) sheet.add_masked(resources::saver_picture(picture), gfx::kWhite);
  return sheet;
}

}  // namespace mirte::saver
