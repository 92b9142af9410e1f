// Shows a star sky scene's first picture through the Wayland platform, sent apart in a buffer of its
// own where the surface takes it, and writes the first frame a scene of the same seed composes to FILE
// (a PPM), the picture the output must show. Prints "ready WxH taken=1|0" and waits for a key.
// Usage: mirte_wayland_first_probe FILE
#include <cstdio>

#include "e2e/tools/probe_events.h"
#include "platform/wayland/wayland_platform.h"
#include "saver/random.h"
#include "saver/scene.h"

int main(int argc, char** argv) {
  using namespace mirte;
  if (argc != 2) return 2;
  platform::PlatformError error;
  auto wayland = wayland::WaylandPlatform::open(error);
  if (!wayland) {
    std::fprintf(stderr, "%s\n", error.message().c_str());
    return 1;
  }
  probe::EventPrinter printer;
  const auto window =
      wayland->create_window({"TSCRForm", "SCRForm", platform::Placement::cover_screen, 0}, &printer, error);
  if (!window) {
    std::fprintf(stderr, "%s\n", error.message().c_str());
    return 1;
  }
  wayland->show_cursor(false);
  wayland->show_window(*window, true);
  const gfx::Rect size = wayland->client_rect(*window);
  platform::Surface* surface = wayland->surface(*window, size.width(), size.height());

  saver::Random random = saver::Random::fixed(5), composing_random = saver::Random::fixed(5);
  saver::Scene scene(saver::Background::star_sky, 15, size.width(), size.height(), 1, {}, random);
  saver::Scene composing(saver::Background::star_sky, 15, size.width(), size.height(), 1, {}, composing_random);
  gfx::Bitmap expected(size.width(), size.height());
  composing.compose(expected, 0);
  const bool taken = surface->takes_first_picture();
  gfx::SparsePicture picture;
  if (taken && scene.first_picture(picture)) {
    surface->present_first(picture);
  } else {
    scene.compose(surface->pixels(), surface->age());
    surface->present({});
  }

  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 1;
  std::fprintf(out, "P6\n%d %d\n255\n", expected.width(), expected.height());
  for (std::int32_t y = 0; y < expected.height(); ++y)
    for (std::int32_t x = 0; x < expected.width(); ++x) {
      const gfx::Pixel p = expected.at(x, y);
      const unsigned char rgb[] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                   static_cast<unsigned char>(p)};
      std::fwrite(rgb, 1, 3, out);
    }
  if (std::fclose(out) != 0) return 1;
  std::printf("ready %dx%d taken=%d\n", size.width(), size.height(), taken ? 1 : 0);
  std::fflush(stdout);
  while (!printer.done) {
    wayland->dispatch_events();
    wayland->wait_for_event(1000);
  }
  wayland->destroy_window(*window);
  return 0;
}
