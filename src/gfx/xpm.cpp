#include "gfx/xpm.h"

#include <array>
#include <charconv>
#include <string_view>

namespace mirte::gfx {
namespace {

// Large enough for any picture we ship, small enough that a typo in a header cannot ask for gigabytes.
constexpr int max_side = 4096;

bool is_space(char c) {
  return c == ' ' || c == '\t';
}

// Splits on spaces and tabs; empty tokens are dropped.
std::vector<std::string_view> tokens(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_space(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !is_space(text[i])) ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

std::optional<int> to_int(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

struct Colour {
  Pixel pixel = 0;
  bool opaque = false;
};

// "None" or "#RRGGBB"; colour names are not understood (we carry no colour database).
std::optional<Colour> parse_colour(std::string_view value) {
  if (equals_ignoring_case(value, "None")) return Colour{0, false};
  if (value.size() != 7 || value[0] != '#') return std::nullopt;
  Pixel pixel = 0;
  for (std::size_t i = 1; i < value.size(); ++i) {
    const int digit = hex_digit(value[i]);
    if (digit < 0) return std::nullopt;
    pixel = (pixel << 4) | static_cast<Pixel>(digit);
  }
  return Colour{pixel, true};
}

// The value of the colour-visual key "c" in the rest of a colour line: pairs of "<key> <value>" where
// the other XPM keys (m, g4, g, s) may appear too and are ignored. Each key at most once.
std::optional<Colour> parse_colour_entry(std::string_view entry) {
  const auto parts = tokens(entry);
  if (parts.empty() || parts.size() % 2 != 0) return std::nullopt;
  std::optional<Colour> colour;
  std::array<bool, 5> seen{};
  constexpr std::array<std::string_view, 5> keys{"c", "m", "g4", "g", "s"};
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    std::size_t k = 0;
    while (k < keys.size() && parts[i] != keys[k]) ++k;
    if (k == keys.size() || seen[k]) return std::nullopt;
    seen[k] = true;
    if (k == 0) {
      colour = parse_colour(parts[i + 1]);
      if (!colour) return std::nullopt;
    }
  }
  return colour;
}

}  // namespace

std::optional<XpmPicture> parse_xpm(std::span<const char* const> lines) {
  for (const char* line : lines) {
    if (line == nullptr) return std::nullopt;
  }
  if (lines.empty()) return std::nullopt;

  // Header: width height ncolors cpp, optionally followed by a hot spot.
  const auto header = tokens(lines[0]);
  if (header.size() != 4 && header.size() != 6) return std::nullopt;
  std::array<int, 6> numbers{};
  for (std::size_t i = 0; i < header.size(); ++i) {
    const auto value = to_int(header[i]);
    if (!value || *value < 0) return std::nullopt;
    numbers[i] = *value;
  }
  const int width = numbers[0], height = numbers[1], ncolors = numbers[2], cpp = numbers[3];
  if (width < 1 || height < 1 || width > max_side || height > max_side) return std::nullopt;
  if (cpp != 1 || ncolors < 1 || ncolors > 256) return std::nullopt;
  if (lines.size() != 1 + static_cast<std::size_t>(ncolors) + static_cast<std::size_t>(height)) {
    return std::nullopt;
  }

  // Colour table indexed by the key byte.
  std::array<std::optional<Colour>, 256> table{};
  for (int i = 0; i < ncolors; ++i) {
    const std::string_view line = lines[1 + static_cast<std::size_t>(i)];
    if (line.size() < 2 || !is_space(line[1])) return std::nullopt;
    auto& entry = table[static_cast<unsigned char>(line[0])];
    if (entry) return std::nullopt;  // the same key twice
    entry = parse_colour_entry(line.substr(1));
    if (!entry) return std::nullopt;
  }

  XpmPicture picture{Bitmap(width, height),
                     std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, 0)};
  for (int y = 0; y < height; ++y) {
    const std::string_view row = lines[1 + static_cast<std::size_t>(ncolors) + y];
    if (row.size() != static_cast<std::size_t>(width)) return std::nullopt;
    for (int x = 0; x < width; ++x) {
      const auto& colour = table[static_cast<unsigned char>(row[x])];
      if (!colour) return std::nullopt;
      picture.bitmap.at(x, y) = colour->pixel;
      picture.opaque[static_cast<std::size_t>(y) * width + x] = colour->opaque ? 1 : 0;
    }
  }
  return picture;
}

}  // namespace mirte::gfx
