#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mirte::settings {

// An open handler-lookup key; the platform decides what the number means.
using RegistryKey = std::uintptr_t;
// Where handler lookups start; there is only the one root of file-type and scheme handlers.
enum class RegistryRoot { classes_root };

inline constexpr int kShowCommand = 5;  // the window show command passed along: show normally
inline constexpr std::size_t kValueBufferSize = 260;

// The five platform operations the hyperlink label uses.
class LinkOperations {
 public:
  // Opens `file` with the handler registered for it (verb "open"); a result above 32 is success.
  virtual std::intptr_t shell_open(std::string_view file, int show_command) = 0;
  // Opens root\sub_key for reading; 0 is success, with `key` set.
  virtual long open_key(RegistryRoot root, std::string_view sub_key, RegistryKey& key) = 0;
  // Copies the key's default value as text into `buffer` (`size` bytes in; bytes used out);
  // 0 is success. A value that does not fit is a failure.
  virtual long query_default_value(RegistryKey key, char* buffer, std::int32_t& size) = 0;
  virtual void close_key(RegistryKey key) = 0;
  // Starts the program a command line names, with its arguments; the result is not used.
  virtual void launch(std::string_view command_line, int show_command) = 0;

 protected:
  ~LinkOperations() = default;
};

// The hyperlink label's behaviour: a click opens the caption. Web addresses ("http://", exactly)
// go to the shell, then to the ".htm" handler; anything else to the "mailto" handler. Every
// failure ends the attempt silently.
class THTLabel {
 public:
  explicit THTLabel(LinkOperations& operations) : m_operations(operations) {}

  std::string Caption;

  void Click() { OpenLink(Caption, kShowCommand); }
  // The default value of root\sub_key; false, with `value` unchanged, when it cannot be read.
  bool ReadDefaultValue(RegistryRoot root, std::string_view sub_key, std::string& value);
  void OpenLink(std::string_view url, int show_command);

 private:
  void launch_for(std::string command_line, std::string_view url, int show_command);

  LinkOperations& m_operations;
};

// A handler's command line for `url`: the first quoted "%1" (with the character before it) or,
// failing that, the first bare %1 (with the character before it) removed, unless it stands first;
// then " " and the URL appended.
std::string link_command_line(std::string command, std::string_view url);

}  // namespace mirte::settings
