#include "platform/wayland/ppm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mirte::wayland {
namespace {

std::vector<std::uint8_t> bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

TEST(Ppm, ReadsPixelsRowByRowAsRgb) {
  // 2 x 2, with a comment in the header: red, green / blue, white.
  auto data = bytes("P6\n# grim\n2 2\n255\n");
  const std::uint8_t pixels[] = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  data.insert(data.end(), std::begin(pixels), std::end(pixels));
  std::string error;
  const auto picture = parse_ppm(data, error);
  ASSERT_TRUE(picture) << error;
  ASSERT_EQ(picture->width(), 2);
  ASSERT_EQ(picture->height(), 2);
  EXPECT_EQ(picture->at(0, 0), 0xFF0000u);
  EXPECT_EQ(picture->at(1, 0), 0x00FF00u);
  EXPECT_EQ(picture->at(0, 1), 0x0000FFu);
  EXPECT_EQ(picture->at(1, 1), 0xFFFFFFu);
}

TEST(Ppm, PixelBytesThatLookLikeWhitespaceOrDigitsAreStillPixels) {
  // The single byte after the maximum value ends the header; a pixel of '\n' '5' ' ' follows.
  const auto data = bytes("P6 1 1 255\n\n5 ");
  std::string error;
  const auto picture = parse_ppm(data, error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->at(0, 0), gfx::rgb('\n', '5', ' '));
}

TEST(Ppm, RefusesWhatItCannotRead) {
  const struct {
    std::string data;
    std::string error;
  } cases[] = {
      {"", "not a binary PPM picture"},
      {"P3\n1 1\n255\n0 0 0\n", "not a binary PPM picture"},
      {"P6\n1\n", "a PPM header that cannot be read"},
      {"P6\n1 1 255", "a PPM header that cannot be read"},
      {"P6\n-1 1\n255\n", "a PPM header that cannot be read"},
      {"P6\n99999999999 1\n255\n", "a PPM header that cannot be read"},
      {"P6\n1 1\n65535\n\x01\x02\x03\x04\x05\x06", "a PPM picture of 65536 levels, not 256"},
      {"P6\n0 5\n255\n", "a PPM picture of 0 x 5 pixels"},
      {"P6\n2 1\n255\n\x01\x02\x03\x04\x05", "a PPM picture cut short"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_ppm(bytes(c.data), error)) << c.data;
    EXPECT_EQ(error, c.error) << c.data;
  }
}

TEST(Ppm, RefusesPicturesLargerThanTheLimitBeforeReadingThem) {
  std::string error;
  EXPECT_FALSE(parse_ppm(bytes("P6\n100000 100000\n255\n"), error, 1u << 20));
  EXPECT_EQ(error, "a PPM picture of 100000 x 100000 pixels");
}

TEST(Ppm, HeaderSaysFromTheFirstBytesWhetherMoreCanMakeOne) {
  // A stream is judged as it comes: a prefix of a header waits for more (empty error), anything that
  // no more bytes can mend is refused at once, a whole header is read before any pixel comes.
  const struct {
    std::string data;
    std::string error;  // empty: more is needed, or (with a size) the header is whole
    std::uint32_t width = 0, height = 0;
    std::size_t pixels_at = 0;
  } cases[] = {
      {"", ""},
      {"P", ""},
      {"P6 640", ""},
      {"P6 640 480 25", ""},
      {"P6 640 480 255", ""},
      {"P6 # a comment not yet ended", ""},
      {std::string(3, '\0'), "not a binary PPM picture"},
      {"P5 1 1 255\n", "not a binary PPM picture"},
      {"P6 x", "a PPM header that cannot be read"},
      {"P6 1 1 255x", "a PPM header that cannot be read"},
      {"P6 640 480 65535 ", "a PPM picture of 65536 levels, not 256"},
      {"P6 16384 16384 255\n", "", 16384, 16384, 19},
      {"P6\n# grim\n2 1\n255\n\xFF", "", 2, 1, 18},
  };
  for (const auto& c : cases) {
    std::string error = "left over";
    const auto header = parse_ppm_header(bytes(c.data), error);
    EXPECT_EQ(error, c.error) << c.data;
    EXPECT_EQ(header.has_value(), c.width != 0) << c.data;
    if (header) {
      EXPECT_EQ(header->width, c.width) << c.data;
      EXPECT_EQ(header->height, c.height) << c.data;
      EXPECT_EQ(header->pixels_at, c.pixels_at) << c.data;
    }
  }
}

}  // namespace
}  // namespace mirte::wayland
