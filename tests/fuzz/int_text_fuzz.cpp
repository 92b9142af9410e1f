// Integer text: parse_int32 agrees with the reference on any text, and every value's text reads back
// as that value.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/int_text.h"
#include "reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mirte;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = parse_int32(text);
  FUZZ_CHECK(parsed == fuzz::ref_parse_int32(text));

  // The first four bytes as a value (any 32-bit pattern is one).
  std::int32_t value = 0;
  std::memcpy(&value, data, size < sizeof value ? size : sizeof value);
  const std::string written = int32_to_text(value);
  FUZZ_CHECK(written == fuzz::ref_int32_text(value));
  FUZZ_CHECK(parse_int32(written) == value);
  FUZZ_CHECK(parse_int32("  " + written) == value);
  if (parsed) FUZZ_CHECK(parse_int32(int32_to_text(*parsed)) == parsed);
  return 0;
}
