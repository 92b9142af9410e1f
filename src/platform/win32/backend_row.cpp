// The Win32 row of the backend table: every request.
#include <windows.h>

#include "app/backend_table.h"
#include "platform/win32/win32_platform.h"

namespace mirte::backend_rows {
namespace {

bool every_request(const app::Request&) {
  return true;
}

std::unique_ptr<platform::Platform> open_win32(const app::Request&, platform::PlatformError& error) {
  return win32::Win32Platform::open(GetModuleHandleW(nullptr), error);
}

}  // namespace

extern const app::BackendRow win32_row;
const app::BackendRow win32_row{"win32", {}, &every_request, nullptr, &open_win32};

}  // namespace mirte::backend_rows
