#include "app/errors.h"

#include <cstdio>

#include "common/int_text.h"
#include "common/shown_text.h"

namespace mirte::app {

AppError conversion_error(std::string_view text) {
  // A handle of any length is quoted cut, so the box stays readable and smaller than the screen.
  return {"EConvertError", "'" + shown_text(text, kQuotedValueCharacters) + "' は整数ではありません"};
}

HandleResult convert_handle(std::string_view text) {
  if (auto value = parse_int32(text)) return {value, {}};
  return {std::nullopt, conversion_error(text)};
}

AppError window_error(const platform::PlatformError& error) {
  const std::string class_name = "E" + error.backend + "Error";
  if (!error.unexplained.empty() && (error.code == 0 || error.description.empty()))
    return {class_name, error.unexplained};
  return {class_name,
          error.backend + " エラー。コード : " + std::to_string(error.code) + ".\n" + error.description};
}

ErrorBox last_chance_box(const AppError& error, std::string_view module_name, std::uintptr_t address) {
  char hex[2 * sizeof(std::uintptr_t) + 1];
  std::snprintf(hex, sizeof hex, "%0*jX", static_cast<int>(2 * sizeof(std::uintptr_t)),
                static_cast<std::uintmax_t>(address));
  std::string text = error.class_name + "がモジュール " + std::string(module_name) + " の " + hex +
                     " で発生しました。\n" + error.message;
  // The full stop is added only when the message does not already end with one.
  if (!error.message.ends_with('.')) text += ".";
  return {"アプリケーション エラー", text};
}

}  // namespace mirte::app
