/*
 * Sets up the flock with random frames, places and steps, then moves it one tick at a time. The
 * stored frame is one short of the first one shown, since move_chick advances it before moving.
 * All randomness comes from the Random passed in, so the order of draws decides what a given seed
 * produces.
 */
#include "saver/flock.h"

#include <algorithm>

namespace mirte::saver {

std::int32_t frame_for_draw(std::int32_t r) {
  return (r < 16 ? r / 4 : r - 12) - 1;
}

// Draws 4, 5 and 6 become -3, -2 and -1, so 0 cannot occur. Holding 3 to 2 makes a step of 2 twice
// as likely as a step of 1.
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
void place(Chick& chick, std::int32_t width, std::int32_t height, Random& random) {
  // real() stays below 1, so on a 640-pixel width x runs from 0 to 607.
  chick.x = trunc_to_int(static_cast<double>(width - kSpriteSize) * random.real());
  chick.y = trunc_to_int(static_cast<double>(height - kSpriteSize) * random.real());
}

}  // namespace

void setup_flock(Flock& flock, std::int32_t number, std::int32_t width, std::int32_t height, Random& random) {
  random.randomize();
  const std::int32_t n = flock_size(number);
  for (std::int32_t i = 1; i <= n; ++i) {
    Chick& chick = flock[i];
    chick.frame = frame_for_draw(random.next(24));
    place(chick, width, height, random);
    chick.dx = draw_step(random, chick.frame);
    chick.dy = draw_step(random, chick.frame);
  }
  // The walkers overwrite chicks the loop has already set up, so those chicks' draws are still
  // used up.
  if (n > 5) {
    Chick& walker = flock[n];
    walker.frame = 13;
    place(walker, width, height, random);
    walker.dx = 3;
    walker.dy = -1;
  }
  if (n > 10) {
    Chick& walker = flock[n - 1];
    walker.frame = 14;
    place(walker, width, height, random);
    walker.dx = 2;
    walker.dy = 1;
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

void move_chick(Chick& chick, std::int32_t width, std::int32_t height) {
  chick.frame = advance_frame(chick.frame);

  chick.x += chick.dx;
  // Steps are at most 3, so moving back 3 ends within the edge. At width 640 the limit is 608: x =
  // 607 with dx = 3 reaches 610, returns to 607 and next goes to 604. A walker in frames 12 to 15
  // switches to the cycle for the other direction.
  if (chick.x > width - kSpriteSize) {
    chick.dx = -chick.dx;
    chick.x -= 3;
    if (chick.frame >= 12 && chick.frame <= 15) chick.frame = 16;
  }
  if (chick.x < 0) {
    chick.dx = -chick.dx;
    chick.x += 3;
    if (chick.frame >= 16 && chick.frame <= 19) chick.frame = 12;
  }

  chick.y += chick.dy;
  if (chick.y > height - kSpriteSize) {
    chick.dy = -chick.dy;
    chick.y -= 3;
  }
  if (chick.y < 0) {
    chick.dy = -chick.dy;
    chick.y += 3;
  }
}

}  // namespace mirte::saver
