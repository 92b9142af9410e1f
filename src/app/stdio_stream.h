#pragma once

// A stream over a C standard file (stdout, stderr), for a program's main to hand the start-up. The C++
// library's own standard streams cost every start of the program a quarter of a millisecond of set-up,
// for words that only --help, --version and failures write.

#include <cstdio>
#include <ostream>
#include <streambuf>

namespace mirte::app {

class StdioStream : public std::ostream {
 public:
  explicit StdioStream(std::FILE* file) : std::ostream(nullptr), m_buffer(file) { rdbuf(&m_buffer); }
  StdioStream(const StdioStream&) = delete;
  StdioStream& operator=(const StdioStream&) = delete;

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(std::FILE* file) : m_file(file) {}

   protected:
    int_type overflow(int_type c) override {
      if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
      return std::fputc(traits_type::to_char_type(c), m_file) == EOF ? traits_type::eof() : c;
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
      return static_cast<std::streamsize>(std::fwrite(text, 1, static_cast<std::size_t>(count), m_file));
    }
    int sync() override { return std::fflush(m_file) == 0 ? 0 : -1; }

   private:
    std::FILE* m_file;
  };
  Buffer m_buffer;
};

}  // namespace mirte::app
