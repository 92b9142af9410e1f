#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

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

// The conversion error's message: "'%s' は整数ではありません", the text shown by shown_text (cut to
// kQuotedValueCharacters, control characters as '?').
AppError conversion_error(std::string_view text);

// The error a backend's failed window creation raises, worded from its fields: "E<backend>Error",
// "<backend> エラー。コード : %d.", a line feed and the description; the backend's `unexplained`
// text instead where it gives one and the system gave no code or no text (Win32's
// "Win32 API 呼び出しに失敗しました").
AppError window_error(const platform::PlatformError& error);

// What the last-chance box shows.
struct ErrorBox {
  std::string title;
  std::string text;
};

// Title "アプリケーション エラー", then the line naming the error class, program file and code address,
// a line feed, and the message with a full stop added.
ErrorBox last_chance_box(const AppError& error, std::string_view module_name, std::uintptr_t address);

}  // namespace mirte::app
