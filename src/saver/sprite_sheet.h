#pragma once

#include <array>

#include "gfx/image_list.h"

namespace mirte::saver {

inline constexpr int kFrameCount = 20;

// The picture (Image1 .. Image14) behind each of the 20 frames: five cycles of four (flap, cry, step,
// walk right, walk left), repeats included so that every cycle is four consecutive frames.
inline constexpr std::array<int, kFrameCount> kFramePictures = {1,  2, 3,  2,  4,  5,  6,  7,  8,  9,
                                                                10, 9, 11, 12, 11, 12, 13, 14, 13, 14};

// The sprite sheet: the saver's pictures in frame order, each masked where it is white.
gfx::ImageList build_sprite_sheet();

}  // namespace mirte::saver
