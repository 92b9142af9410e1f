// Drives the Wayland platform directly, for end-to-end tests of the backend itself. It covers the
// outputs with red, then turns eleven squares green one frame at a time, naming only the new square as
// changed each time. Like the scene, it trusts the surface's age: before drawing each frame it checks
// that the pixels it is handed hold the frame that many frames back (black for 0), printing
// "stale x,y RRGGBB" for the first pixel that does not, and then draws only the squares that differ from
// that frame. It then prints "ready WxH", keeps presenting and checking, and prints one line per input
// event until a key, a button or a close request.
//
// With the argument "held", after "ready" it keeps changing one square a frame (green and blue in turn),
// printing "frame N age A" for each, so the compositor can be stopped meanwhile. After SIGUSR1 (the
// compositor runs again), once it has been handed a buffer at least 3 frames old (or after 400 frames in
// all) it turns the squares green again, one a frame, and prints "oldest A" (the oldest age it was
// handed since SIGUSR1) and "settled".
//
// With the argument "scene", it does the same with the saver's own scene (a moving star sky and 15
// chicks, seed 7) instead of squares: each frame is composed in the pixels handed out by their age, and
// must equal the same scene's frame composed in a private bitmap, always one frame old; the first pixel
// that does not is printed as "differs N x,y RRGGBB RRGGBB" (frame, where, got, expected).
//
// With the arguments "first FILE", it composes and presents one frame of the saver's scene at the size
// and scale the platform gives the window, as the saver makes its first, writes that frame to FILE
// (PPM), prints "ready WxH scale S" and presents nothing more until a key, a button or a close request:
// the screen shows the first committed buffer for as long as it runs.
#include <csignal>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "e2e/tools/first_picture.h"
#include "e2e/tools/probe_events.h"
#include "gfx/canvas.h"
#include "platform/wayland/wayland_platform.h"
#include "saver/random.h"
#include "saver/scene.h"

namespace {

using mirte::gfx::Pixel;
using mirte::gfx::Rect;

constexpr Pixel kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
constexpr int kSquares = 11;
// The squares' colours in one frame; red is the background.
using Squares = std::array<Pixel, kSquares>;

volatile std::sig_atomic_t g_resumed = 0;
void on_resumed(int) { g_resumed = 1; }

Rect square_area(int i) { return {10 + 50 * i, 10, 50 + 50 * i, 50}; }

void render(mirte::gfx::View into, const Squares& squares) {
  mirte::probe::fill(into, into.bounds(), kRed);
  for (int i = 0; i < kSquares; ++i) {
    if (squares[i] != kRed) mirte::probe::fill(into, square_area(i), squares[i]);
  }
}

// The first pixel where `pixels` is not `expected`, printed; true when there is none.
bool check(mirte::gfx::ConstView pixels, mirte::gfx::ConstView expected) {
  for (int y = 0; y < pixels.height(); ++y) {
    for (int x = 0; x < pixels.width(); ++x) {
      if (pixels.at(x, y) != expected.at(x, y)) {
        std::printf("stale %d,%d %06X\n", x, y, static_cast<unsigned>(pixels.at(x, y)));
        std::fflush(stdout);
        return false;
      }
    }
  }
  return true;
}

// Composes frames as the saver's scene does: into whatever pixels the surface hands out, by their age.
class Frames {
 public:
  Frames(mirte::platform::Surface& surface, int width, int height)
      : m_surface(surface), m_width(width), m_height(height), m_expected(width, height) {}

  // Shows `next`, naming as changed only the squares that differ from the frame shown before.
  void show(const Squares& next) {
    const mirte::gfx::View pixels = m_surface.pixels();
    const int age = m_surface.age();
    m_last_age = age;
    if (pixels.width() != m_width || pixels.height() != m_height) {
      std::printf("stale size %dx%d\n", pixels.width(), pixels.height());
      std::fflush(stdout);
      return;
    }
    const int composed = static_cast<int>(m_history.size());
    const bool known = age >= 1 && age <= composed;
    if (age == 0) {
      mirte::probe::fill(m_expected, m_expected.bounds(), 0);
    } else if (known) {
      render(m_expected, m_history[static_cast<std::size_t>(composed - age)]);
      m_oldest = std::max(m_oldest, age);
    }
    if (age == 0 || known) check(pixels, m_expected);
    if (!known) {
      render(pixels, next);
    } else {
      const Squares& held = m_history[static_cast<std::size_t>(composed - age)];
      for (int i = 0; i < kSquares; ++i) {
        if (held[i] != next[i]) mirte::probe::fill(pixels, square_area(i), next[i]);
      }
    }
    std::vector<Rect> changed;
    if (!m_history.empty()) {
      for (int i = 0; i < kSquares; ++i) {
        if (m_history.back()[i] != next[i]) changed.push_back(square_area(i));
      }
    }
    m_history.push_back(next);
    // Nothing changed is one unchanged square named, so the surface still presents.
    if (changed.empty() && composed > 0) changed.push_back(square_area(0));
    m_surface.present(changed);
  }
  int last_age() const { return m_last_age; }
  int oldest() const { return m_oldest; }
  void forget_oldest() { m_oldest = 0; }

 private:
  mirte::platform::Surface& m_surface;
  int m_width, m_height;
  mirte::gfx::Bitmap m_expected;
  std::vector<Squares> m_history;  // every frame shown, oldest first
  int m_last_age = 0;
  int m_oldest = 0;
};

// The saver's scene composed by the surface's age, against a twin composed in a bitmap of its own.
class SceneFrames {
 public:
  SceneFrames(mirte::platform::Surface& surface, int width, int height)
      : m_surface(surface),
        m_random(mirte::saver::Random::fixed(7)),
        m_twin_random(mirte::saver::Random::fixed(7)),
        m_scene(mirte::saver::Background::star_sky, 15, width, height, 1, {}, m_random),
        m_twin(mirte::saver::Background::star_sky, 15, width, height, 1, {}, m_twin_random),
        m_expected(width, height) {}

  // The first frame, as any other.
  void show_first() { show(); }

  void show() {
    const mirte::gfx::View pixels = m_surface.pixels();
    m_last_age = m_surface.age();
    if (m_shown > 0) m_oldest = std::max(m_oldest, m_last_age);
    const auto& changed = m_scene.compose(pixels, m_last_age);
    m_twin.compose(m_expected.view(), 1);
    compare(pixels);
    m_surface.present(m_shown == 0 ? std::span<const Rect>() : std::span<const Rect>(changed));
    ++m_shown;
  }
  int last_age() const { return m_last_age; }
  int oldest() const { return m_oldest; }
  void forget_oldest() { m_oldest = 0; }

 private:
  void compare(mirte::gfx::ConstView pixels) {
    for (int y = 0; y < pixels.height(); ++y) {
      for (int x = 0; x < pixels.width(); ++x) {
        if (pixels.at(x, y) != m_expected.at(x, y)) {
          std::printf("differs %d %d,%d %06X %06X\n", m_shown, x, y, static_cast<unsigned>(pixels.at(x, y)),
                      static_cast<unsigned>(m_expected.at(x, y)));
          std::fflush(stdout);
          return;
        }
      }
    }
  }

  mirte::platform::Surface& m_surface;
  mirte::saver::Random m_random, m_twin_random;
  mirte::saver::Scene m_scene, m_twin;
  mirte::gfx::Bitmap m_expected;
  int m_shown = 0;
  int m_last_age = 0;
  int m_oldest = 0;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace mirte;
  const char* mode = argc > 1 ? argv[1] : "";
  const bool held_mode = std::strcmp(mode, "held") == 0;
  const bool scene_mode = std::strcmp(mode, "scene") == 0;
  const bool first_mode = std::strcmp(mode, "first") == 0;
  if (first_mode && argc != 3) return 2;
  std::signal(SIGUSR1, &on_resumed);
  bool resumed = false;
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
  if (first_mode) {
    // As the saver makes its first frame: a scene of the window's size at the window's scale.
    const std::int32_t scale = wayland->window_scale(*window);
    const gfx::Bitmap expected = probe::show_first_frame(*surface, size, scale);
    if (!probe::write_ppm(expected, argv[2])) return 1;
    std::printf("ready %dx%d scale %d\n", size.width(), size.height(), scale);
    std::fflush(stdout);
    while (!printer.done) {
      wayland->dispatch_events();
      wayland->wait_for_event(1000);
    }
    wayland->destroy_window(*window);
    return 0;
  }
  // A frame period between steps, so the compositor shows most of them and hands buffers back.
  auto pause = [&] {
    const std::uint32_t start = wayland->tick_count();
    while (!printer.done && wayland->tick_count() - start < 50) {
      wayland->dispatch_events();
      wayland->wait_for_event(50 - (wayland->tick_count() - start));
    }
  };
  if (scene_mode) {
    SceneFrames frames(*surface, size.width(), size.height());
    frames.show_first();
    std::printf("ready %dx%d\n", size.width(), size.height());
    std::fflush(stdout);
    for (int n = 0; n < 400 && !printer.done && !(g_resumed == 1 && frames.oldest() >= 3); ++n) {
      pause();
      if (g_resumed == 1 && !resumed) frames.forget_oldest();
      resumed = g_resumed == 1;
      frames.show();
      std::printf("frame %d age %d\n", n, frames.last_age());
      std::fflush(stdout);
    }
    for (int n = 0; n < 20 && !printer.done; ++n) {
      pause();
      frames.show();
    }
    std::printf("oldest %d\nsettled\n", frames.oldest());
    std::fflush(stdout);
    while (!printer.done) pause();
    wayland->destroy_window(*window);
    return 0;
  }
  Frames frames(*surface, size.width(), size.height());
  Squares squares;
  squares.fill(kRed);
  frames.show(squares);
  for (int i = 0; i < kSquares && !printer.done; ++i) {
    pause();
    squares[static_cast<std::size_t>(i)] = kGreen;
    frames.show(squares);
  }
  std::printf("ready %dx%d\n", size.width(), size.height());
  std::fflush(stdout);
  if (held_mode) {
    for (int n = 0; n < 400 && !printer.done && !(g_resumed == 1 && frames.oldest() >= 3); ++n) {
      pause();
      if (g_resumed == 1 && !resumed) frames.forget_oldest();
      resumed = g_resumed == 1;
      auto& square = squares[static_cast<std::size_t>(n % kSquares)];
      square = square == kGreen ? kBlue : kGreen;
      frames.show(squares);
      std::printf("frame %d age %d\n", n, frames.last_age());
      std::fflush(stdout);
    }
    for (int i = 0; i < kSquares && !printer.done; ++i) {
      pause();
      squares[static_cast<std::size_t>(i)] = kGreen;
      frames.show(squares);
    }
    std::printf("oldest %d\nsettled\n", frames.oldest());
    std::fflush(stdout);
  }
  while (!printer.done) {
    pause();
    frames.show(squares);
  }
  wayland->destroy_window(*window);
  return 0;
}
