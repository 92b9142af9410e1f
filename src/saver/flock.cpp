#include "saver/flock.h"

#include <algorithm>

namespace mirte::saver {

std::int32_t frame_for_draw(std::int32_t r) {
  return (r < 16 ? r / 4 : r - 12) - 1;
}

std::int32_t draw_step(Random& random, std::int32_t stored_frame) {
  std::int32_t v = random.next(6) + 1;
  if (v > 3) v -= 7;
  if (stored_frame > 7) {
    if (v == 3) v = 2;
    if (v == -3) v = -2;
  }
  return v;
}

std::int32_t flock_size(std::int32_t number) {
  return std::min(number, kFlockCapacity);
}

namespace {

// A position inside the screen, as wide as a sprite leaves room for.
void place(TChick& chick, std::int32_t width, std::int32_t height, Random& random) {
  chick.X = trunc_to_int(static_cast<double>(width - kSpriteSize) * random.real());
  chick.Y = trunc_to_int(static_cast<double>(height - kSpriteSize) * random.real());
}

}  // namespace

void setup_flock(Flock& flock, std::int32_t number, std::int32_t width, std::int32_t height, Random& random) {
  random.randomize();
  const std::int32_t n = flock_size(number);
  for (std::int32_t i = 1; i <= n; ++i) {
    TChick& chick = flock[i];
    chick.Frame = frame_for_draw(random.next(24));
    place(chick, width, height, random);
    chick.DX = draw_step(random, chick.Frame);
    chick.DY = draw_step(random, chick.Frame);
  }
  if (n > 5) {
    TChick& walker = flock[n];
    walker.Frame = 13;
    place(walker, width, height, random);
    walker.DX = 3;
    walker.DY = -1;
  }
  if (n > 10) {
    TChick& walker = flock[n - 1];
    walker.Frame = 14;
    place(walker, width, height, random);
    walker.DX = 2;
    walker.DY = 1;
  }
}

std::int32_t advance_frame(std::int32_t frame) {
  ++frame;
  if (frame == 4) frame = 0;
  if (frame == 8) frame = 4;
  if (frame == 12) frame = 8;
  if (frame == 16) frame = 12;
  if (frame == 20) frame = 16;
  return frame;
}

void move_chick(TChick& chick, std::int32_t width, std::int32_t height) {
  chick.Frame = advance_frame(chick.Frame);

  chick.X += chick.DX;
  if (chick.X > width - kSpriteSize) {
    chick.DX = -chick.DX;
    chick.X -= 3;
    if (chick.Frame >= 12 && chick.Frame <= 15) chick.Frame = 16;
  }
  if (chick.X < 0) {
    chick.DX = -chick.DX;
    chick.X += 3;
    if (chick.Frame >= 16 && chick.Frame <= 19) chick.Frame = 12;
  }

  chick.Y += chick.DY;
  if (chick.Y > height - kSpriteSize) {
    chick.DY = -chick.DY;
    chick.Y -= 3;
  }
  if (chick.Y < 0) {
    chick.DY = -chick.DY;
    chick.Y += 3;
  }
}

}  // namespace mirte::saver
