/*
 * Encodes a bitmap as a PNG through libpng, one row at a time, so only a single converted row is
 * held besides the source picture; failures come back as text, and an empty result means success.
 */
#include "png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace mirte::tools {

std::string write_png(const std::string& path, const gfx::Bitmap& bitmap) {
  if (bitmap.empty()) return "nothing to write: the picture is empty";
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return "cannot open " + path;

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A null info covers both failures, since it stays null when png could not be created.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return "libpng could not start";
  }
  // Built before setjmp, so that an error jump skips neither its construction nor its destructor
  // and the early return still frees it.
  std::vector<png_byte> row(static_cast<std::size_t>(bitmap.width()) * 3);
  // libpng reports errors by jumping back here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "cannot write " + path;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.width()), static_cast<png_uint_32>(bitmap.height()),
               8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (std::int32_t y = 0; y < bitmap.height(); ++y) {
    const gfx::Pixel* in = bitmap.row(y);
    for (std::int32_t x = 0; x < bitmap.width(); ++x) {
      // The casts keep the low eight bits, so 0x336699 becomes the bytes 0x33, 0x66, 0x99 and
      // anything above bit 23 is dropped.
      row[static_cast<std::size_t>(x) * 3 + 0] = static_cast<png_byte>(in[x] >> 16);
      row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(in[x] >> 8);
      row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(in[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return {};
}

}  // namespace mirte::tools
