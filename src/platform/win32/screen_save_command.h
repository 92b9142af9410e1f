#pragma once

#include <cstdint>

namespace mirte::win32 {

// The system command that asks for a screen saver to start; its low four bits are the system's own.
inline constexpr std::uint32_t kScreenSaveCommand = 0xF140;

// True for the system command (a WM_SYSCOMMAND's wparam) that a running saver refuses: a request to start
// a screen saver. Only the low 16 bits' top twelve name the command.
constexpr bool is_screen_save_command(std::uintptr_t command) {
  return (command & 0xFFF0u) == kScreenSaveCommand;
}

}  // namespace mirte::win32
