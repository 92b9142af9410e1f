#include "pictures.h"

#include <array>
#include <span>

namespace mirte::resources {
namespace {

// The pictures are XPM text, which is C: each file defines one array of strings.
#include "icon16.xpm"
#include "icon32.xpm"
#include "image1.xpm"
#include "image10.xpm"
#include "image11.xpm"
#include "image12.xpm"
#include "image13.xpm"
#include "image14.xpm"
#include "image2.xpm"
#include "image3.xpm"
#include "image4.xpm"
#include "image5.xpm"
#include "image6.xpm"
#include "image7.xpm"
#include "image8.xpm"
#include "image9.xpm"
#include "preview.xpm"

using Lines = std::span<const char* const>;

const std::array<Lines, 14> saver_pictures{
    Lines(image1_xpm),  Lines(image2_xpm),  Lines(image3_xpm),  Lines(image4_xpm),  Lines(image5_xpm),
    Lines(image6_xpm),  Lines(image7_xpm),  Lines(image8_xpm),  Lines(image9_xpm),  Lines(image10_xpm),
    Lines(image11_xpm), Lines(image12_xpm), Lines(image13_xpm), Lines(image14_xpm),
};

// The resources are fixed and checked by the unit tests, so a refusal here can only mean a broken build;
// an empty picture is the harmless answer.
gfx::XpmPicture read(Lines lines) {
  return gfx::parse_xpm(lines).value_or(gfx::XpmPicture{});
}

}  // namespace

gfx::Bitmap saver_picture(int n) {
  if (n < 1 || n > static_cast<int>(saver_pictures.size())) return {};
  return read(saver_pictures[static_cast<std::size_t>(n - 1)]).bitmap;
}

gfx::Bitmap preview_picture() {
  return read(preview_xpm).bitmap;
}

gfx::XpmPicture dialog_icon(int size) {
  if (size == 32) return read(icon32_xpm);
  if (size == 16) return read(icon16_xpm);
  return {};
}

}  // namespace mirte::resources
