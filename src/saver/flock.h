#pragma once

#include <cstdint>

#include "saver/chick.h"
#include "saver/random.h"

namespace mirte::saver {

// The stored frame for a draw r = Random(24): r div 4 for r < 16, else r - 12, then one less (the tick
// advances it before the first frame shows).
std::int32_t frame_for_draw(std::int32_t r);

// A step for dx or dy: 1, 2, 3, -3, -2 or -1 with equal chance; stepping-cycle chicks (stored frame above
// 7) are held to 2 pixels.
std::int32_t draw_step(Random& random, std::int32_t stored_frame);

// The flock's size for a stored Number setting: above the hundred places it is held to 100.
std::int32_t flock_size(std::int32_t number);

// Re-seeds `random` and sets up places 1 .. flock_size(number) of `flock` on a W x H screen: random
// cycles, phases, positions and steps, then the walking chicks at places n (n > 5) and n - 1 (n > 10),
// n being flock_size(number). Places above n are not touched.
void setup_flock(Flock& flock, std::int32_t number, std::int32_t width, std::int32_t height, Random& random);

// One tick's advance of a frame: +1, then each cycle of four wraps to its start.
std::int32_t advance_frame(std::int32_t frame);

// One tick's move of a chick on a W x H screen: advance the frame, move, bounce off the sides (turning the
// walkers round) and off the top and bottom.
void move_chick(Chick& chick, std::int32_t width, std::int32_t height);

}  // namespace mirte::saver
