// The Win32 row of the backend table: every start.
#include <windows.h>

#include "platform/backend_row.h"
#include "platform/win32/win32_platform.h"

namespace mirte::backend_rows {
namespace {

bool every_request(const platform::Start&) {
  return true;
}

std::unique_ptr<platform::Platform> open_win32(const platform::Start&, platform::PlatformError& error) {
  return win32::Win32Platform::open(GetModuleHandleW(nullptr), error);
}

}  // namespace

extern const platform::BackendRow win32_row;
const platform::BackendRow win32_row{.name = "win32", .serves = &every_request, .open = &open_win32};

}  // namespace mirte::backend_rows
