// The Linux program's rows of the backend table: in a Wayland session (WAYLAND_DISPLAY set, or
// --wayland) the saver's covering window is Wayland's, everything else X11's; the xwayland row takes
// that saver for a program built without Wayland.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/backend_row.h"

namespace mirte::backend_rows {
extern const platform::BackendRow x11_row;
extern const platform::BackendRow xwayland_row;
extern const platform::BackendRow wayland_row;
}  // namespace mirte::backend_rows

namespace mirte::platform {
namespace {

using backend_rows::wayland_row;
using backend_rows::x11_row;
using backend_rows::xwayland_row;

// Sets an environment variable (or unsets it, for nothing) for the test's life.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : m_name(name) {
    if (const char* old = getenv(name)) m_old = old;
    value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }
  ~ScopedVariable() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(LinuxRows, TheCompositorTakesOnlyTheSaversCoveringWindowOfAWaylandSession) {
  const struct {
    std::optional<std::string> wayland_display;
    bool flag;
    Showing showing;
    bool on_wayland;
  } cases[] = {
      {std::nullopt, false, Showing::saver_over_screen, false},
      {"", false, Showing::saver_over_screen, false},  // named as empty: no compositor
      {"wayland-1", false, Showing::saver_over_screen, true},
      {std::nullopt, true, Showing::saver_over_screen, true},
      {"wayland-1", true, Showing::saver_over_screen, true},
      {"wayland-1", false, Showing::saver_in_host, false},
      {std::nullopt, true, Showing::saver_in_host, false},
      {"wayland-1", true, Showing::preview, false},
      {"wayland-1", false, Showing::settings_dialog, false},
      {"wayland-1", false, Showing::nothing, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "WAYLAND_DISPLAY " << c.wayland_display.value_or("unset")
                                      << ", flag " << c.flag << ", showing " << static_cast<int>(c.showing));
    ScopedVariable wayland_display("WAYLAND_DISPLAY", c.wayland_display);
    Start start{.showing = c.showing};
    if (c.flag) start.flags = {"--wayland"};
    EXPECT_EQ(wayland_row.serves(start), c.on_wayland);
    EXPECT_EQ(xwayland_row.serves(start), c.on_wayland);
    EXPECT_EQ(x11_row.serves(start), !c.on_wayland);
  }
  for (const BackendRow* row : {&x11_row, &xwayland_row, &wayland_row}) EXPECT_EQ(row->own_flag, "--wayland");
}

TEST(LinuxRows, WithoutAnXDisplayTheX11RowSaysXWaylandIsNeededInAWaylandSessionOnly) {
  // A display that does not exist: opening fails at once.
  ScopedVariable display("DISPLAY", ":4093");
  for (const bool wayland_session : {false, true}) {
    SCOPED_TRACE(wayland_session ? "Wayland session" : "X11 session");
    ScopedVariable wayland_display("WAYLAND_DISPLAY",
                                   wayland_session ? std::optional<std::string>("wayland-1") : std::nullopt);
    PlatformError error;
    EXPECT_EQ(x11_row.open({.showing = Showing::settings_dialog}, error), nullptr);
    EXPECT_EQ(error.backend, "X11");
    const bool told =
        error.description.ends_with(" (the dialog, the preview and a host's window need X11: XWayland)");
    EXPECT_EQ(told, wayland_session) << error.description;
  }
}

}  // namespace
}  // namespace mirte::platform
