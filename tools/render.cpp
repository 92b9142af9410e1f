// mirte-render: writes the saver's pictures as PNG files, for the README and for reviewing the art.
//
//   mirte-render sheet OUT.png                 the sprite sheet, one cycle a row, 4x over a grey checker
//   mirte-render preview OUT.png               the preview picture
//   mirte-render frame OUT.png W H BKGROUND NUMBER SEED N [SCALE]
//                                              frame N (1 = the first) of a saver run on a W x H screen
//                                              that the system scales by SCALE (1 .. 8, 1 when left out)
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/int_text.h"
#include "gfx/canvas.h"
#include "gfx/enlarge.h"
#include "pictures.h"
#include "platform/headless/headless_platform.h"
#include "png_file.h"
#include "saver/saver_window.h"
#include "saver/sprite_sheet.h"
#include "settings/memory_store.h"

namespace {

using namespace mirte;

constexpr std::int32_t kZoom = 4;
constexpr std::int32_t kGap = 8;

// The sprite sheet: cycle k in row k, frames left to right, each enlarged over a light checker so that the
// transparent parts show.
gfx::Bitmap render_sheet() {
  const gfx::ImageList sheet = saver::build_sprite_sheet();
  const std::int32_t cell = 32 * kZoom;
  gfx::Bitmap out(4 * cell + 5 * kGap, 5 * cell + 6 * kGap);
  gfx::fill(out, out.bounds(), 0x404040);
  for (int frame = 0; frame < sheet.count(); ++frame) {
    const std::int32_t left = kGap + (frame % 4) * (cell + kGap), top = kGap + (frame / 4) * (cell + kGap);
    for (std::int32_t y = 0; y < cell; ++y) {
      for (std::int32_t x = 0; x < cell; ++x) {
        const bool light = ((x / 16) + (y / 16)) % 2 == 0;
        gfx::Pixel p = light ? 0xC8C8C8 : 0x9C9C9C;
        if (sheet.opaque(frame, x / kZoom, y / kZoom)) p = sheet.image(frame).at(x / kZoom, y / kZoom);
        out.at(left + x, top + y) = p;
      }
    }
  }
  return out;
}

// Frame n of a saver run on a headless screen; the desktop is a soft gradient so that background 2 shows.
gfx::Bitmap render_frame(std::int32_t w, std::int32_t h, std::int32_t background, std::int32_t number,
                         std::int32_t seed, std::int32_t n, std::int32_t scale) {
  headless::HeadlessPlatform headless(w, h);
  headless.set_scale(scale);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x)
      headless.desktop().at(x, y) = gfx::rgb(static_cast<std::uint8_t>(40 + 80 * x / std::max(w, 1)),
                                             static_cast<std::uint8_t>(60 + 60 * y / std::max(h, 1)), 140);
  settings::MemoryStore store(0, number, background);
  saver::Random random = saver::Random::fixed(static_cast<std::uint64_t>(seed));
  saver::SaverWindow form(headless, random);
  platform::PlatformError error;
  const auto window =
      headless.create_window({"TSCRForm", "SCRForm", platform::Placement::cover_screen, 0}, &form, error);
  form.set_window(*window);
  form.create(store);
  // Frame period 0: each step shows the next frame.
  for (std::int32_t i = 0; i < n; ++i) form.tick(headless.tick_count());
  return gfx::Bitmap::copy_of(headless.window(*window)->frame);
}

int usage() {
  std::fprintf(stderr,
               "usage: mirte-render sheet OUT.png\n"
               "       mirte-render preview OUT.png\n"
               "       mirte-render frame OUT.png WIDTH HEIGHT BKGROUND NUMBER SEED N [SCALE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 2) return usage();
  gfx::Bitmap picture;
  if (args[0] == "sheet" && args.size() == 2) {
    picture = render_sheet();
  } else if (args[0] == "preview" && args.size() == 2) {
    picture = resources::preview_picture();
  } else if (args[0] == "frame" && (args.size() == 8 || args.size() == 9)) {
    std::int32_t v[7] = {0, 0, 0, 0, 0, 0, 1};
    for (int i = 0; i + 2 < static_cast<int>(args.size()); ++i) {
      const auto parsed = parse_int32(args[static_cast<std::size_t>(i) + 2]);
      if (!parsed) return usage();
      v[i] = *parsed;
    }
    if (v[0] < 1 || v[1] < 1 || v[0] > 16384 || v[1] > 16384 || v[5] < 1 || v[6] < 1 || v[6] > gfx::kMaxScale) {
      std::fprintf(stderr, "mirte-render: the size must be 1 .. 16384, N at least 1 and SCALE 1 .. 8\n");
      return 2;
    }
    picture = render_frame(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
  } else {
    return usage();
  }
  const std::string error = tools::write_png(args[1], picture);
  if (!error.empty()) {
    std::fprintf(stderr, "mirte-render: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
