/*
 * Turns the bytes of a binary PPM picture into a bitmap, in two steps. The header step moves one
 * cursor through three numbers and returns the size and the offset of the pixels; the picture step
 * relies on that offset and copies the triples from there. An empty error after a failed header
 * step means the data ended too early, which the picture step turns into an error of its own.
 */
#include "platform/wayland/ppm.h"

namespace mirte::wayland {
namespace {

bool is_space(std::uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// One header number at `at`, after whitespace and comments. `more`: the data ended before the number
// did, so more bytes could still complete it.
std::optional<std::uint64_t> header_number(std::span<const std::uint8_t> data, std::size_t& at, bool& more) {
  // Loops because a comment's closing newline is itself whitespace, and more comments may follow
  // it.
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
    // Tested at each digit, so value * 10 + 9 stays far within 64 bits however long the number is.
    if (value > 0xFFFFFFFFu) return std::nullopt;
    ++at;
  }
  // Digits that touch the end are not final: "64" may become "640".
  if (at == data.size()) more = true;
  if (at == start) return std::nullopt;
  return value;
}

}  // namespace

std::optional<PpmHeader> parse_ppm_header(std::span<const std::uint8_t> data, std::string& error,
                                          std::uint64_t max_pixels) {
  error.clear();
  // Tests just the bytes that are there: "P" alone passes and waits, "X" fails at once.
  const bool magic_so_far = (data.empty() || data[0] == 'P') && (data.size() < 2 || data[1] == '6');
  if (!magic_so_far) {
    error = "not a binary PPM picture";
    return std::nullopt;
  }
  if (data.size() < 2) return std::nullopt;
  // Width, height and maximum value, in turn; any that runs to the end of the data may still grow.
  std::uint64_t fields[3];
  std::size_t at = 2;
  for (auto& field : fields) {
    bool more = false;
    const auto number = header_number(data, at, more);
    if (more) return std::nullopt;
    if (!number) {
      error = "a PPM header that cannot be read";
      return std::nullopt;
    }
    field = *number;
  }
  // In range, since a number that reached the end has returned above. One byte is taken, not a
  // run: pixel bytes may equal whitespace.
  if (!is_space(data[at])) {
    error = "a PPM header that cannot be read";
    return std::nullopt;
  }
  const std::uint64_t width = fields[0], height = fields[1], max_value = fields[2];
  if (max_value != 255) {
    error = "a PPM picture of " + std::to_string(max_value + 1) + " levels, not 256";
    return std::nullopt;
  }
  // Both factors fit in 32 bits, so the 64-bit product cannot wrap. The last two limits keep the
  // casts to int32_t in parse_ppm exact.
  if (width == 0 || height == 0 || width * height > max_pixels || width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
    error = "a PPM picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    return std::nullopt;
  }
  return PpmHeader{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), at + 1};
}

std::optional<gfx::Bitmap> parse_ppm(std::span<const std::uint8_t> data, std::string& error,
                                     std::uint64_t max_pixels) {
  const auto header = parse_ppm_header(data, error, max_pixels);
  if (!header) {
    // Here the data is all there is: a header still waiting for bytes never gets them.
    if (error.empty())
      error = data.size() < 2 ? "not a binary PPM picture" : "a PPM header that cannot be read";
    return std::nullopt;
  }
  // "P6 2 2 255" and a newline give pixels_at 11 and 12 pixel bytes, so 23 bytes are needed; extra
  // ones are ignored.
  if (data.size() - header->pixels_at < header->pixel_bytes()) {
    error = "a PPM picture cut short";
    return std::nullopt;
  }
  gfx::Bitmap picture(static_cast<std::int32_t>(header->width), static_cast<std::int32_t>(header->height));
  const std::uint8_t* in = data.data() + header->pixels_at;
  // The input has no padding between rows, so its pointer runs on while each output row is looked
  // up.
  for (std::int32_t y = 0; y < picture.height(); ++y) {
    gfx::Pixel* out = picture.row(y);
    for (std::int32_t x = 0; x < picture.width(); ++x, in += 3) out[x] = gfx::rgb(in[0], in[1], in[2]);
  }
  return picture;
}

}  // namespace mirte::wayland
