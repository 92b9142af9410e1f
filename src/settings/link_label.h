#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirte::settings {

// The programs the link label may hand an address to when the desktop does not open it itself.
enum class LinkHandler { web_page, mail };

// What the link label needs of the system. How a system finds its handlers (the registry, the
// desktop's MIME defaults) is the backend's business.
class LinkOperations {
 public:
  // Opens `address` with whatever the desktop opens it with; true once the desktop has taken it.
  virtual bool open_with_desktop(std::string_view address) = 0;
  // The command line of the program that handles `handler`, with "%1" (quoted or bare) where the
  // address belongs; nothing when there is none or it cannot be read.
  virtual std::optional<std::string> handler_command(LinkHandler handler) = 0;
  // Starts the program a command line names, with its arguments; a failure is silent.
  virtual void launch(std::string_view command_line) = 0;

 protected:
  ~LinkOperations() = default;
};

// A label that opens its caption when clicked. Web addresses ("http://", exactly, case and all) go
// to the desktop, then to the web page handler; anything else to the mail handler. Every failure
// ends the attempt silently: a link that does not open is no error worth a box.
class LinkLabel {
 public:
  explicit LinkLabel(LinkOperations& operations) : m_operations(operations) {}

  std::string caption;

  void click() { open(caption); }
  void open(std::string_view address);

 private:
  LinkOperations& m_operations;
};

// A handler's command line for `address`: the first quoted "%1" (with the character before it) or,
// failing that, the first bare %1 (with the character before it) removed, unless it stands first;
// then " " and the address appended.
std::string link_command_line(std::string command, std::string_view address);

}  // namespace mirte::settings
