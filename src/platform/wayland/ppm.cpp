#include "platform/wayland/ppm.h"

namespace mirte::wayland {
namespace {

bool is_space(std::uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads one decimal header number at `at`, skipping whitespace and comments before it.
std::optional<std::uint64_t> header_number(std::span<const std::uint8_t> data, std::size_t& at) {
  for (;;) {
    while (at < data.size() && is_space(data[at])) ++at;
    if (at < data.size() && data[at] == '#') {
      while (at < data.size() && data[at] != '\n') ++at;
      continue;
    }
    break;
  }
  std::uint64_t value = 0;
  const std::size_t start = at;
  while (at < data.size() && data[at] >= '0' && data[at] <= '9') {
    value = value * 10 + (data[at] - '0');
    if (value > 0xFFFFFFFFu) return std::nullopt;
    ++at;
  }
  if (at == start) return std::nullopt;
  return value;
}

}  // namespace

std::optional<gfx::Bitmap> parse_ppm(std::span<const std::uint8_t> data, std::string& error,
                                     std::uint64_t max_pixels) {
  if (data.size() < 2 || data[0] != 'P' || data[1] != '6') {
    error = "not a binary PPM picture";
    return std::nullopt;
  }
  std::size_t at = 2;
  const auto width = header_number(data, at);
  const auto height = header_number(data, at);
  const auto max_value = header_number(data, at);
  if (!width || !height || !max_value || at >= data.size() || !is_space(data[at])) {
    error = "a PPM header that cannot be read";
    return std::nullopt;
  }
  ++at;  // the single whitespace byte before the pixels
  if (*max_value != 255) {
    error = "a PPM picture of " + std::to_string(*max_value + 1) + " levels, not 256";
    return std::nullopt;
  }
  if (*width == 0 || *height == 0 || *width * *height > max_pixels || *width > 0x7FFFFFFF ||
      *height > 0x7FFFFFFF) {
    error = "a PPM picture of " + std::to_string(*width) + " x " + std::to_string(*height) + " pixels";
    return std::nullopt;
  }
  if (data.size() - at < *width * *height * 3) {
    error = "a PPM picture cut short";
    return std::nullopt;
  }
  gfx::Bitmap picture(static_cast<std::int32_t>(*width), static_cast<std::int32_t>(*height));
  const std::uint8_t* in = data.data() + at;
  for (std::int32_t y = 0; y < picture.height(); ++y) {
    gfx::Pixel* out = picture.row(y);
    for (std::int32_t x = 0; x < picture.width(); ++x, in += 3) out[x] = gfx::rgb(in[0], in[1], in[2]);
  }
  return picture;
}

}  // namespace mirte::wayland
