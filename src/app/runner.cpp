#include "app/runner.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "saver/saver_window.h"

namespace mirte::app {

namespace {

// `due` has come at `now` on the wrapping clock (steps are never 2^31 ms apart).
bool reached(std::uint32_t due, std::uint32_t now) {
  return static_cast<std::int32_t>(due - now) <= 0;
}

// Sleeps in the platform and handles events until `due` (forever when nothing is due) or the logic is
// finished. A close ends the wait at once: with a long frame period the saver would otherwise keep the
// keyboard and the screen long after the user asked to leave.
void wait_until(platform::Platform& platform, platform::WindowLogic& logic,
                std::optional<std::uint32_t> due) {
  for (;;) {
    // Events that come as a step falls due wait for it: they belong to the next step's time.
    if (due && reached(*due, platform.tick_count())) return;
    platform.dispatch_events();
    if (logic.finished()) return;
    std::uint32_t timeout = std::numeric_limits<std::uint32_t>::max();
    if (due) {
      const std::uint32_t now = platform.tick_count();
      if (reached(*due, now)) return;
      timeout = *due - now;
    }
    platform.wait_for_event(timeout);
  }
}

}  // namespace

bool run_step(platform::Platform& platform, platform::WindowLogic& logic) {
  const std::uint32_t now = platform.tick_count();
  const std::optional<std::uint32_t> due = logic.tick(now);
  if (logic.finished()) return false;
  if (due && reached(*due, now)) return true;
  wait_until(platform, logic, due);
  return false;
}

void run(platform::Platform& platform, platform::WindowLogic& logic) {
  platform.dispatch_events();
  while (!logic.finished()) {
    if (run_step(platform, logic)) platform.dispatch_events();
  }
}

std::optional<std::uint32_t> run_due_steps(platform::Platform& platform, platform::WindowLogic& logic,
                                           int most) {
  std::optional<std::uint32_t> due;
  for (int steps = 0; steps < most && !logic.finished(); ++steps) {
    const std::uint32_t now = platform.tick_count();
    due = logic.tick(now);
    if (logic.finished() || !due || !reached(*due, now)) break;
    platform.dispatch_events();
  }
  return logic.finished() ? std::nullopt : due;
}

SaverRun::SaverRun(platform::Platform& platform, saver::Random& random, std::int32_t scale)
    : m_platform(platform), m_saver(platform, random) {
  m_saver.set_scale_option(scale);
}

bool SaverRun::start(settings::SettingsStore& store, platform::Placement placement,
                     platform::WindowHandle host, platform::PlatformError& error) {
  m_window = m_platform.create_window(
      {std::string(platform::window_class(platform::InstanceRole::saver)), "SCRForm", placement, host},
      &m_saver, error);
  if (!m_window) return false;
  m_saver.set_window(*m_window);
  m_saver.create(store);
  m_platform.show_window(*m_window, true);
  return true;
}

SaverRun::~SaverRun() {
  if (!m_window) return;
  m_saver.destroy();
  m_platform.destroy_window(*m_window);
}

bool run_saver(platform::Platform& platform, settings::SettingsStore& store, saver::Random& random,
               platform::Placement placement, platform::WindowHandle host, platform::PlatformError& error,
               std::int32_t scale) {
  SaverRun saver(platform, random, scale);
  if (!saver.start(store, placement, host, error)) return false;
  run(platform, saver.saver());
  return true;
}

}  // namespace mirte::app
