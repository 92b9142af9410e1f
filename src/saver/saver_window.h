#pragma once

#include <cstdint>
#include <optional>

#include "gfx/bitmap.h"
#include "platform/platform.h"
#include "platform/window_logic.h"
#include "saver/random.h"
#include "saver/scene.h"
#include "settings/settings.h"

namespace mirte::saver {

// Where the pointer was when the mouse rule started watching it.
struct PointerPosition {
  std::int32_t x = 0, y = 0;
  friend constexpr bool operator==(const PointerPosition&, const PointerPosition&) = default;
};

// The saver window's logic: the exit rules, resizes, paints, creation and destruction, and the frame
// clock. Each frame is composed by the scene, presented, and shown for the frame period; tick() takes one
// step of that at a time and never waits, so a loop of the runner's or a host's own frames can drive it.
// The object exists before its window does, so that it can take the events a platform sends while the
// window is being created.
class SaverWindow : public platform::WindowLogic {
 public:
  // The mouse rule stops counting frames here: from the fifth on, movement closes the saver.
  static constexpr std::int32_t kFramesToArm = 5;

  SaverWindow(platform::Platform& platform, Random& random);

  // The window this object draws in, once created (an event that comes earlier names it too).
  void set_window(platform::WindowHandle window) { m_window = window; }
  // The scale asked on the command line, 1 to 8; 0 (the default) follows the window's own. Set before
  // creation.
  void set_scale_option(std::int32_t scale) { m_scale_option = scale; }

  // Creation, before the window shows: size, hidden cursor, settings, the desktop picture when it is the
  // background, the scene and the window's surface, black. The first tick() shows the first frame.
  void create(settings::SettingsStore& store);
  // Shows the cursor again (once, and only if creation hid it) and releases the desktop picture.
  void destroy();

  // Two steps a frame: when one is due, compose and present a frame, due again a frame period after it was
  // due (after this step when the step is half a period or more late); then count the frame shown, the next
  // frame due at once. (A period of 0 or less ends as the frame shows, so that step counts it too.) Events
  // between the two see the count before it rises.
  std::optional<std::uint32_t> tick(std::uint32_t now) override;
  bool finished() const override { return m_closed; }

  // Keys, buttons, a close request and a lost host close; movement follows the mouse rule; a paint makes
  // the next frame presented whole; a resize is applied at the next frame.
  bool on_event(const platform::Event& event) override;

  // Frames whose period has ended, held at kFramesToArm.
  std::int32_t frames_shown() const { return m_frames_shown; }
  // The reference the mouse rule compares movement with, recorded during the first two frames.
  PointerPosition pointer_reference() const { return m_pointer_reference; }
  // Milliseconds each frame shows (the speed setting); 0 or less: no wait.
  std::int32_t frame_period() const { return m_frame_period; }
  // The size the saver draws for: the window's client area at creation, or its size after a resize.
  std::int32_t width() const { return m_width; }
  std::int32_t height() const { return m_height; }
  // Each pixel of the scene's logical screen is a scale x scale block of the window's pixels.
  std::int32_t scale() const { return m_scale; }
  // The frame last composed, in the window's surface: the window shows it once presented.
  gfx::ConstView frame() const { return m_surface ? gfx::ConstView(m_surface->pixels()) : gfx::ConstView(); }
  // Only after create().
  const Scene& scene() const { return *m_scene; }
  Scene& scene() { return *m_scene; }

 private:
  void close() { m_closed = true; }
  void pointer_moved(std::int32_t x, std::int32_t y);
  void apply_resize();
  // The scale the option or, without one, the window asks, within what can be drawn.
  std::int32_t wanted_scale() const;
  void show_frame();
  void count_frame();
  gfx::Bitmap desktop_picture();

  platform::Platform& m_platform;
  platform::WindowHandle m_window = 0;
  platform::Surface* m_surface = nullptr;  // the window's; none when the window is not ours
  Random& m_random;
  std::optional<Scene> m_scene;
  std::int32_t m_width = 0;
  std::int32_t m_height = 0;
  std::int32_t m_scale = 1;
  std::int32_t m_scale_option = 0;
  std::int32_t m_frame_period = 0;
  Background m_background = Background::star_sky;
  std::int32_t m_frames_shown = 0;
  PointerPosition m_pointer_reference;
  bool m_cursor_hidden = false;
  bool m_closed = false;
  bool m_showing = false;        // a frame is shown and its period has not been counted
  std::uint32_t m_shown_at = 0;  // when its period began: when it was due, or the step that showed it
  bool m_shown_before = false;   // a frame was shown, so the next one has a time it is due
  bool m_present_whole = true;   // the window does not show the frame's last contents
  std::optional<gfx::Rect> m_pending_size;
};

}  // namespace mirte::saver
