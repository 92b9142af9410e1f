/*
 * Reads and writes signed 32-bit integers as text. parse_int32 drops leading spaces and picks the
 * hexadecimal or decimal reader by prefix; both refuse empty digits and out-of-range values.
 */
#include "common/int_text.h"

namespace mirte {
namespace {

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hexadecimal digits after the prefix; the value must fit in 32 bits (leading zeros are free).
std::optional<std::int32_t> parse_hex_digits(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    int d = hex_digit_value(c);
    // Above 0x0FFFFFFF the top four bits are in use and the shift would lose them. Testing the
    // value, not the digit count, lets leading zeros through.
    if (d < 0 || value > 0x0FFFFFFFu) return std::nullopt;
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  // The bits are kept as they are, so "$FFFFFFFF" gives -1.
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> parse_decimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // One past the largest magnitude, so the check below never lets the sum overflow.
  const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > limit) return std::nullopt;
  }
  // Negated in 64 bits, because 2147483648 has no positive 32-bit form.
  return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value));
}

}  // namespace

std::optional<std::int32_t> parse_int32(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // No sign is taken before these prefixes: "-$10" goes to the decimal reader and fails at "$".
  if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
    return parse_hex_digits(text.substr(1));
  }
  if (text.starts_with("0x") || text.starts_with("0X")) return parse_hex_digits(text.substr(2));
  return parse_decimal(text);
}

std::string int32_to_text(std::int32_t value) { return std::to_string(value); }

}  // namespace mirte
