/*
 * Measures pictures pixel by pixel instead of comparing them with stored images. Small helpers
 * reduce a bitmap to row and column spans, colour sets, counts and flood-fill results, and the
 * tests compare these with tables of expected numbers. Fourteen 32 x 32 saver pictures are checked
 * first; the 64 x 64 preview is then derived from picture 2, and the dialog icons are checked
 * through their separate opacity mask. The helpers keep no shared state, so the tests can run in
 * any order, and the hole finder has a test of its own on small hand-drawn grids.
 */
#include "pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace mirte::resources {
namespace {

using gfx::Bitmap;
using gfx::Pixel;
using gfx::rgb;

constexpr Pixel white = rgb(255, 255, 255);
constexpr Pixel yellow = rgb(255, 255, 0);
constexpr Pixel magenta = rgb(255, 0, 255);
constexpr Pixel black = rgb(0, 0, 0);
constexpr Pixel cyan = rgb(0, 255, 255);
// The two reds differ by one step and comparisons are exact, so a picture drawn with the wrong one
// fails. Pictures 1 to 3 use this one, pictures 4 to 14 use own_red.
constexpr Pixel vga_red = rgb(128, 0, 0);
constexpr Pixel own_red = rgb(127, 0, 0);

// Both ends are inclusive: 3..29 covers 27 rows.
struct Span {
  int first = -1, last = -1;  // -1, -1 when nothing matched
  friend bool operator==(const Span&, const Span&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Span. A
// failed comparison then prints 3..29 instead of raw bytes.
void PrintTo(const Span& s, std::ostream* os) {
  *os << s.first << ".." << s.last;
}

// The rows in which `hit` holds for some pixel.
Span rows_where(const Bitmap& b, const std::function<bool(Pixel)>& hit) {
  Span s;
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) {
      if (!hit(b.at(x, y))) continue;
      if (s.first < 0) s.first = y;
      // Overwritten by later matching rows, so gaps do not show: hits in rows 3 and 7 alone give
      // 3..7. Use rows_touching_column where gaps matter.
      s.last = y;
      // One hit settles the row; the rest of it cannot change the span.
      break;
    }
  }
  return s;
}

// The columns in which `hit` holds for some pixel.
Span columns_where(const Bitmap& b, const std::function<bool(Pixel)>& hit) {
  Span s;
  // Columns form the outer loop here so that the first hit found is the leftmost one, whatever its
  // row.
  for (int x = 0; x < b.width(); ++x) {
    for (int y = 0; y < b.height(); ++y) {
      if (!hit(b.at(x, y))) continue;
      if (s.first < 0) s.first = x;
      s.last = x;
      break;
    }
  }
  return s;
}

std::function<bool(Pixel)> is(Pixel colour) {
  // The colour is captured by value because the returned function outlives the parameter.
  return [colour](Pixel p) { return p == colour; };
}
std::function<bool(Pixel)> is_not(Pixel colour) {
  return [colour](Pixel p) { return p != colour; };
}

// The rows in which column x differs from the background.
std::vector<int> rows_touching_column(const Bitmap& b, int x, Pixel background) {
  // Unlike a Span this keeps the separate rows, so a gap in a wing tip shows up in the comparison.
  std::vector<int> rows;
  for (int y = 0; y < b.height(); ++y) {
    if (b.at(x, y) != background) rows.push_back(y);
  }
  return rows;
}

std::set<Pixel> colours(const Bitmap& b) {
  // Comparing the whole set catches a stray colour as well as a missing one.
  std::set<Pixel> out;
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) out.insert(b.at(x, y));
  }
  return out;
}

// Pixels of one colour in columns left .. right - 1.
int count(const Bitmap& b, Pixel colour, int left, int right) {
  int n = 0;
  for (int y = 0; y < b.height(); ++y) {
    // The right bound is exclusive, so 0, 16 and 16, 32 split a picture into halves without
    // counting a column twice.
    for (int x = left; x < right; ++x) n += b.at(x, y) == colour ? 1 : 0;
  }
  return n;
}

// Marks every pixel for which `background` holds and which the border reaches through such pixels,
// moving up, down, left and right.
std::vector<std::uint8_t> reached_from_border(int width, int height,
                                              const std::function<bool(int, int)>& background) {
  // One byte per pixel, row by row. A vector of bool would not do, since visit binds a plain
  // reference to an element. The cast makes the product a size_t computation.
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(width) * height, 0);
  std::vector<std::pair<int, int>> todo;
  const auto visit = [&](int x, int y) {
    // Must come before the indexing: the flood loop passes neighbours without checking them, such
    // as x = -1 from column 0.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    auto& s = seen[static_cast<std::size_t>(y) * width + x];
    if (s || !background(x, y)) return;
    // Marked when queued, not when taken out, so a pixel enters the list at most once and the loop
    // must end.
    s = 1;
    todo.emplace_back(x, y);
  };
  // The four edges seed the fill. Corners are offered twice, and the mark drops the second visit.
  for (int x = 0; x < width; ++x) visit(x, 0), visit(x, height - 1);
  for (int y = 0; y < height; ++y) visit(0, y), visit(width - 1, y);
  while (!todo.empty()) {
    // Copied before pop_back, because the element is gone afterwards and visit may also reallocate
    // the vector.
    const auto [x, y] = todo.back();
    todo.pop_back();
    visit(x + 1, y), visit(x - 1, y), visit(x, y + 1), visit(x, y - 1);
  }
  return seen;
}

// Background pixels the border cannot reach: holes inside a figure, which a sprite mask would show through.
std::vector<std::pair<int, int>> enclosed_background(int width, int height,
                                                     const std::function<bool(int, int)>& background) {
  const auto seen = reached_from_border(width, height, background);
  // Filled row by row, so the first entry is the topmost hole, and the leftmost within that row.
  std::vector<std::pair<int, int>> holes;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (background(x, y) && !seen[static_cast<std::size_t>(y) * width + x]) holes.emplace_back(x, y);
    }
  }
  return holes;
}

Bitmap mirrored(const Bitmap& b) {
  Bitmap out(b.width(), b.height());
  for (int y = 0; y < b.height(); ++y) {
    // In a picture 32 wide, column 0 goes to 31, and a beak at columns 25..29 lands on 2..6.
    for (int x = 0; x < b.width(); ++x) out.at(b.width() - 1 - x, y) = b.at(x, y);
  }
  return out;
}

TEST(SaverPictures, AreThirtyTwoSquareAndOnlyForOneToFourteen) {
  for (int n = 1; n <= 14; ++n) {
    const Bitmap b = saver_picture(n);
    EXPECT_EQ(b.width(), 32) << "Image" << n;
    EXPECT_EQ(b.height(), 32) << "Image" << n;
  }
  // Numbers on either side of the range must give an empty bitmap rather than the nearest picture.
  for (int n : {-1, 0, 15}) EXPECT_TRUE(saver_picture(n).empty()) << n;
}

TEST(SaverPictures, UseExactlyTheirPalette) {
  const std::set<Pixel> vga{white, yellow, magenta, vga_red, black};
  const std::set<Pixel> own{white, yellow, magenta, own_red, black};
  const std::set<Pixel> crying{white, yellow, magenta, own_red, black, cyan};
  // Indexed by n - 1. Cyan belongs to the tears and so is expected in pictures 5, 6 and 7 only;
  // picture 4 has shut eyes but no tears yet.
  const std::vector<std::set<Pixel>> expected{vga, vga, vga, own, crying, crying, crying,
                                              own, own, own, own, own,    own,    own};
  for (int n = 1; n <= 14; ++n) EXPECT_EQ(colours(saver_picture(n)), expected[n - 1]) << "Image" << n;
}

TEST(SaverPictures, OccupyTheirRows) {
  struct Case {
    int n;
    Span figure, beak, feet;  // rows: anything not white; magenta; dark red
  };
  // Image8 and Image10 lift a foot against the body, so only their standing foot's last row is fixed.
  const std::vector<Case> cases = {
      {1, {3, 29}, {15, 19}, {23, 29}},  {2, {3, 29}, {15, 19}, {22, 28}},  {3, {3, 29}, {15, 19}, {21, 27}},
      {4, {1, 27}, {12, 17}, {21, 27}},  {5, {1, 27}, {12, 17}, {20, 26}},  {6, {1, 27}, {12, 17}, {19, 25}},
      {7, {1, 27}, {12, 17}, {20, 26}},  {9, {1, 31}, {13, 17}, {28, 31}},  {11, {1, 31}, {13, 15}, {28, 31}},
      {12, {0, 29}, {12, 14}, {27, 29}}, {13, {1, 31}, {13, 15}, {28, 31}}, {14, {0, 29}, {12, 14}, {27, 29}},
  };
  for (const auto& c : cases) {
    const Bitmap b = saver_picture(c.n);
    // The split must agree with the palette test. With the wrong red nothing would match, and the
    // feet would come out as -1..-1.
    const Pixel red = c.n <= 3 ? vga_red : own_red;
    EXPECT_EQ(rows_where(b, is_not(white)), c.figure) << "Image" << c.n;
    EXPECT_EQ(rows_where(b, is(magenta)), c.beak) << "Image" << c.n;
    EXPECT_EQ(rows_where(b, is(red)), c.feet) << "Image" << c.n;
  }
}

TEST(SaverPictures, StepsStandOnOneFootBelowTheBody) {
  // Body rows 1..27; rows 28..31 hold only the standing foot: right of centre in Image8, left in Image10.
  struct Case {
    int n;
    // The ground span is a limit the foot must stay within, not its exact extent.
    Span body, ground;
  };
  for (const Case& c : {Case{8, {1, 27}, {17, 26}}, Case{9, {1, 27}, {7, 26}}, Case{10, {1, 27}, {7, 16}}}) {
    const Bitmap b = saver_picture(c.n);
    EXPECT_EQ(rows_where(b, is(yellow)), c.body) << "Image" << c.n;
    Bitmap below(32, 4);
    for (int y = 0; y < 4; ++y) {
      // Copies rows 28..31 into a bitmap of their own, so row 0 there is row 28 of the picture.
      for (int x = 0; x < 32; ++x) below.at(x, y) = b.at(x, 28 + y);
    }
    // Set equality shows two things: no body, beak or eye colour reaches the ground rows, and some
    // red is there.
    EXPECT_EQ(colours(below), (std::set<Pixel>{white, own_red})) << "Image" << c.n;
    const Span ground = columns_where(below, is(own_red));
    // A missing foot cannot slip through: its span would start at -1, below either lower limit.
    EXPECT_GE(ground.first, c.ground.first) << "Image" << c.n;
    EXPECT_LE(ground.last, c.ground.last) << "Image" << c.n;
  }
  // The lifted foot is there too, held against the body above the ground.
  for (int n : {8, 10}) EXPECT_LT(rows_where(saver_picture(n), is(own_red)).first, 28) << "Image" << n;
}

TEST(SaverPictures, WingTipsReachTheEdgesInTheirRows) {
  struct Case {
    int n;
    std::vector<int> left, right;
  };
  const std::vector<Case> cases = {
      {1, {12, 13}, {14, 15, 16, 17}},
      {2, {15, 16}, {17, 18, 19}},
      {3, {20, 21}, {19, 20, 21}},
      // The crying chick is the same figure two rows higher.
      {4, {10, 11}, {12, 13, 14, 15}},
      {5, {13, 14}, {15, 16, 17}},
      {6, {18, 19}, {17, 18, 19}},
      {7, {13, 14}, {15, 16, 17}},
  };
  for (const auto& c : cases) {
    const Bitmap b = saver_picture(c.n);
    // Columns 0 and 31 are the outermost ones. A wing tip one pixel short would leave its list
    // empty.
    EXPECT_EQ(rows_touching_column(b, 0, white), c.left) << "Image" << c.n;
    EXPECT_EQ(rows_touching_column(b, 31, white), c.right) << "Image" << c.n;
  }
}

TEST(SaverPictures, FaceDetails) {
  struct Case {
    int n;
    int eye_left, eye_right, tear_left, tear_right;
  };
  // Open eyes are strokes of 5 pixels, shut ones marks of 8; the tears grow from 2 a side to 6 and 5 and
  // fall as drops of 2.
  const std::vector<Case> cases = {
      {1, 5, 5, 0, 0}, {2, 5, 5, 0, 0}, {3, 5, 5, 0, 0}, {4, 8, 8, 0, 0}, {5, 8, 8, 2, 2},
      {6, 8, 8, 6, 5}, {7, 8, 8, 2, 2}, {8, 5, 5, 0, 0}, {9, 5, 5, 0, 0}, {10, 5, 5, 0, 0},
  };
  for (const auto& c : cases) {
    const Bitmap b = saver_picture(c.n);
    // Black is counted over the full height of the half, so a stray black pixel outside the eye
    // also breaks the number.
    EXPECT_EQ(count(b, black, 0, 16), c.eye_left) << "Image" << c.n;
    EXPECT_EQ(count(b, black, 16, 32), c.eye_right) << "Image" << c.n;
    EXPECT_EQ(count(b, cyan, 0, 16), c.tear_left) << "Image" << c.n;
    EXPECT_EQ(count(b, cyan, 16, 32), c.tear_right) << "Image" << c.n;
  }
  // The drops of Image7 have left the face: further out and lower than the tears of Image5.
  const Bitmap welling = saver_picture(5), falling = saver_picture(7);
  // Comparing the first falling row with the last welling row demands that the two sets of rows do
  // not overlap at all.
  EXPECT_GT(rows_where(falling, is(cyan)).first, rows_where(welling, is(cyan)).last);
  // The left tear needs a bitmap of its own: over the whole picture, the last cyan column would
  // belong to the right tear.
  const auto left_half = [](const Bitmap& b) {
    Bitmap half(16, 32);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 16; ++x) half.at(x, y) = b.at(x, y);
    }
    return half;
  };
  EXPECT_LT(columns_where(left_half(falling), is(cyan)).last,
            columns_where(left_half(welling), is(cyan)).first);
  // On the right, the whole picture serves, as its last cyan column is the outer edge of the right
  // tear. Only that edge is compared, a weaker demand than on the left.
  EXPECT_GT(columns_where(falling, is(cyan)).last, columns_where(welling, is(cyan)).last);

  for (int n = 1; n <= 3; ++n) {
    const Bitmap b = saver_picture(n);
    int widest = 0;
    for (int y = 0; y < 32; ++y) {
      int run = 0;
      // Adds up the magenta pixels of the row whether or not they touch, so this is the beak's
      // pixel count in that row.
      for (int x = 0; x < 32; ++x) run += b.at(x, y) == magenta ? 1 : 0;
      widest = std::max(widest, run);
    }
    EXPECT_LE(widest, 11) << "Image" << n;
    // The head's top row is 8 pixels wide.
    int top = 0;
    // Row 3 is where the figure starts in pictures 1 to 3, as the table of occupied rows has it.
    for (int x = 0; x < 32; ++x) top += b.at(x, 3) != white ? 1 : 0;
    EXPECT_EQ(top, 8) << "Image" << n;
  }
  for (int n : {11, 12}) {
    const Bitmap b = saver_picture(n);
    // Picture 12 sits one row higher than picture 11, so its eye is looked for in rows 8..9; the
    // columns do not move.
    const int up = n == 12 ? 1 : 0;
    // A 2 x 2 eye near the right at rows 9..10, a beak at columns 25..29 pointing right.
    int eye = 0;
    for (int y = 9 - up; y <= 10 - up; ++y) {
      for (int x = 16; x < 32; ++x) eye += b.at(x, y) == black ? 1 : 0;
    }
    EXPECT_EQ(eye, 4) << "Image" << n;
    EXPECT_EQ(columns_where(b, is(magenta)), (Span{25, 29})) << "Image" << n;
  }
}

TEST(SaverPictures, LeftFacingWalkersAreExactMirrors) {
  EXPECT_EQ(saver_picture(13), mirrored(saver_picture(11)));
  EXPECT_EQ(saver_picture(14), mirrored(saver_picture(12)));
  // Without this, a symmetric figure used for both directions would pass the mirror checks.
  EXPECT_NE(saver_picture(11), saver_picture(13));
}

TEST(SaverPictures, HaveNoWhiteInsideAFigure) {
  for (int n = 1; n <= 14; ++n) {
    const Bitmap b = saver_picture(n);
    const auto holes = enclosed_background(32, 32, [&](int x, int y) { return b.at(x, y) == white; });
    // The message is evaluated only when the check fails, and then the list has a front element to
    // print.
    EXPECT_TRUE(holes.empty()) << "Image" << n << " has white enclosed at (" << holes.front().first << ", "
                               << holes.front().second << ")";
  }
}

TEST(EnclosedBackground, FindsAHoleButNotADiagonalGap) {
  // The check itself must see a hole, and must let the border through a 4-connected channel only.
  const std::vector<const char*> ring{".....", ".###.", ".#.#.", ".###.", "....."};
  const std::vector<const char*> notch{".....", ".#.#.", ".#.#.", ".###.", "....."};
  const std::vector<const char*> diagonal{".....", "..#..", ".#.#.", "..#..", "....."};
  const auto holes = [](const std::vector<const char*>& rows) {
    return enclosed_background(5, 5, [&](int x, int y) { return rows[y][x] == '.'; }).size();
  };
  // The centre of the ring is walled in on all four sides, so it is the one hole.
  EXPECT_EQ(holes(ring), 1u);
  // The notch is open at the top: the fill enters at row 0 and runs down column 2 to the centre.
  EXPECT_EQ(holes(notch), 0u);
  // The centre touches the outside only at its corners, which the fill does not cross, so it still
  // counts as a hole.
  EXPECT_EQ(holes(diagonal), 1u);
}

TEST(PreviewPicture, IsTheLevelWingedChickDoubledOnBlack) {
  const Bitmap image2 = saver_picture(2);
  const Bitmap preview = preview_picture();
  ASSERT_EQ(preview.width(), 64);
  ASSERT_EQ(preview.height(), 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Halving maps a 2 x 2 block to one source pixel: preview columns 10 and 11 both read source
      // column 5.
      const Pixel source = image2.at(x / 2, y / 2);
      // ASSERT stops at the first wrong pixel, where EXPECT could report up to 4096 of them.
      ASSERT_EQ(preview.at(x, y), source == white ? black : source) << x << ", " << y;
    }
  }
  EXPECT_EQ(colours(preview), (std::set<Pixel>{black, yellow, magenta, vga_red}));
}

TEST(PreviewPicture, MatchesItsLayout) {
  const Bitmap p = preview_picture();
  // Everything but the eyes that is not background, and the eyes as the black the border cannot reach.
  EXPECT_EQ(rows_where(p, is_not(black)), (Span{6, 59}));
  EXPECT_EQ(columns_where(p, is_not(black)), (Span{0, 63}));
  // These spans are those of picture 2 doubled: a first row f becomes 2f and a last row l becomes
  // 2l + 1, so beak rows 15..19 turn into 30..39.
  EXPECT_EQ(rows_where(p, is(magenta)), (Span{30, 39}));
  EXPECT_EQ(columns_where(p, is(magenta)), (Span{24, 45}));
  EXPECT_EQ(rows_where(p, is(vga_red)), (Span{44, 57}));
  EXPECT_EQ(columns_where(p, is(vga_red)), (Span{16, 49}));
  EXPECT_EQ(rows_touching_column(p, 0, black), (std::vector<int>{30, 31, 32, 33}));
  EXPECT_EQ(rows_touching_column(p, 63, black), (std::vector<int>{34, 35, 36, 37, 38, 39}));

  // Eyes and background are both black here, so colour cannot separate them; being cut off from
  // the border does.
  const auto eyes = enclosed_background(64, 64, [&](int x, int y) { return p.at(x, y) == black; });
  std::set<std::pair<int, int>> expected;
  const auto add = [&](int top, int bottom, int left, int right) {
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) expected.emplace(x, y);
    }
  };
  add(20, 21, 26, 27);  // left eye, upper part
  // Four by four preview pixels are four source pixels; with the one above them they make the
  // 5-pixel stroke of an open eye.
  add(22, 25, 24, 27);  // left eye, lower part
  add(20, 21, 44, 45);  // right eye, upper part
  add(22, 25, 42, 45);  // right eye, lower part
  // Put into a set because the holes come row by row while pairs sort by x first.
  const std::set<std::pair<int, int>> found(eyes.begin(), eyes.end());
  EXPECT_EQ(found, expected);
}

TEST(DialogIcon, IsAFrontChickOnATransparentBackground) {
  for (int size : {32, 16}) {
    const gfx::XpmPicture icon = dialog_icon(size);
    ASSERT_EQ(icon.bitmap.width(), size);
    ASSERT_EQ(icon.bitmap.height(), size);
    // ASSERT, since the lookups below index the mask by row and column and rely on this length.
    ASSERT_EQ(icon.opaque.size(), static_cast<std::size_t>(size * size));
    const auto opaque = [&](int x, int y) {
      return icon.opaque[static_cast<std::size_t>(y) * size + x] != 0;
    };
    for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
      EXPECT_FALSE(opaque(x, y)) << size << " corner " << x << ", " << y;
    }
    std::set<Pixel> used;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        // Only opaque pixels count; the colour stored under a transparent one is left open.
        if (opaque(x, y)) used.insert(icon.bitmap.at(x, y));
      }
    }
    EXPECT_EQ(used, (std::set<Pixel>{yellow, magenta, vga_red, black})) << size;
    // The background is taken from the mask, not from black, so the black eyes are not mistaken
    // for holes.
    const auto holes = enclosed_background(size, size, [&](int x, int y) { return !opaque(x, y); });
    EXPECT_TRUE(holes.empty()) << size;
  }
  // Sizes other than 16 and 32 are not scaled from a neighbour but give an empty bitmap.
  for (int size : {0, 24, 48}) EXPECT_TRUE(dialog_icon(size).bitmap.empty()) << size;
}

}  // namespace
}  // namespace mirte::resources
