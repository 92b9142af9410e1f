#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mirte::app {

// An error that reaches the last-chance box: the error's class name and its message.
struct AppError {
  std::string class_name;
  std::string message;
};

// The preview handle from argument 2, or the conversion error for its text.
struct HandleResult {
  std::optional<std::int32_t> handle;
  AppError error;
};
HandleResult convert_handle(std::string_view text);

// The conversion error's message: "'%s' は整数ではありません".
AppError conversion_error(std::string_view text);

// The window error for a failed window creation; `system_text` empty when the system gave no code.
AppError window_error(std::uint32_t code, std::string_view system_text);

// The window error on X11, where no Win32 code exists: "X11 エラー。コード : %d." (the X error code), a line
// feed and the backend's description.
AppError x11_window_error(std::uint32_t code, std::string_view description);

// What the last-chance box shows.
struct ErrorBox {
  std::string title;
  std::string text;
};

// Title "アプリケーション エラー", then the line naming the error class, program file and code address,
// a line feed, and the message with a full stop added.
ErrorBox last_chance_box(const AppError& error, std::string_view module_name, std::uintptr_t address);

}  // namespace mirte::app
