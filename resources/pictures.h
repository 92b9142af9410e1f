#pragma once

#include "gfx/bitmap.h"
#include "gfx/xpm.h"

namespace mirte::resources {

// Image1 .. Image14 of the saver (n = 1 .. 14): 32 x 32 chicks on white. Any other n gives an empty bitmap.
gfx::Bitmap saver_picture(int n);

// The preview's 64 x 64 chick on black.
gfx::Bitmap preview_picture();

// The settings dialog's icon, size 32 or 16, with its transparent background in `opaque`. Any other size
// gives an empty picture.
gfx::XpmPicture dialog_icon(int size);

}  // namespace mirte::resources
