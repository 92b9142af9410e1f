#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/enlarge.h"
#include "gfx/image_list.h"
#include "platform/platform.h"
#include "saver/chick.h"
#include "saver/random.h"
#include "saver/star_index.h"
#include "settings/settings.h"

namespace mirte::saver {

// The system command that asks for a screen saver to start; its low four bits are the system's own.
inline constexpr std::uint32_t kScScreenSave = 0xF140;

// The saver window's state, with the window's handlers as methods. One object per saver: it owns its
// bitmaps and flock, and draws its random numbers from the generator it is given. It exists before its
// window does, so that it can take the events a platform sends while the window is being created.
class TSCRForm : public platform::EventSink {
 public:
  TSCRForm(platform::Platform& platform, Random& random);

  // The window this object draws in, once created (an event that comes earlier names it too).
  void set_window(platform::WindowHandle window) { m_window = window; }

  // The scale asked on the command line, 1 to 8; 0 (the default) follows the window's own scale. Set
  // before creation.
  void set_scale_option(std::int32_t scale) { m_scale_option = scale; }

  // Creation, before the window shows: size, hidden cursor, settings, background, exit-rule fields, work
  // bitmap, sprite sheet, flock, scroll offset, then the tick is ready to run.
  void FormOnCreate(settings::SettingsStore& store);
  // Any key closes the saver.
  void FormKeyDown();
  // Any mouse button closes the saver.
  void FormMouseDown();
  // Records the reference position during the first two ticks; from the fifth tick on, a movement that
  // changes both coordinates closes the saver.
  void FormMouseMove(std::int32_t X, std::int32_t Y);
  // Closing is never refused.
  void FormCloseQuery(bool& CanClose);
  // Activation housekeeping: input-method status window closed, taskbar entry hidden.
  void FormActivate();
  // Shows the cursor again (once, and only if creation hid it) and releases the background.
  void FormDestroy();
  // The system command handler: refuses the request to start a screen saver with result 0 and returns
  // true; returns false for every other command, which goes to the platform's default handling.
  bool WMSysCommand(std::uint32_t command, std::int32_t& result);
  // One animation tick: move, compose, present, wait out the frame period while handling events, count.
  void AppIdle(bool& done);

  // Routes a backend's event to its handler.
  bool on_event(const platform::Event& event) override;

  // Asks the close query and, when it allows, requests the end of the message loop.
  void close();
  bool close_requested() const { return m_close_requested; }

  // Steps 2 to 4 of a tick: moves the flock and composes the frame in WorkBmp. After it, changed_rects()
  // lists what differs from the frame presented last (empty: present the whole frame).
  void compose();
  const std::vector<gfx::Rect>& changed_rects() const { return m_changed; }

  // The logical size the saver composes for: the window's client area at creation, or its size after a
  // resize, divided by the scale (a partial last block counts). Chicks, stars and moves are in these units.
  std::int32_t width() const { return m_width; }
  std::int32_t height() const { return m_height; }
  // Each logical pixel is a scale x scale block of the window's pixels.
  std::int32_t scale() const { return m_scale; }

  // The window's fields, as the rest of the saver names them.
  gfx::ImageList ImageList1;
  Flock Chicks;
  std::int32_t MouseX0 = 0;
  std::int32_t MouseY0 = 0;
  std::int32_t IdleCount = 0;
  std::int32_t ScrollX = 0;
  gfx::Rect WrapRect;
  gfx::Rect ScreenRect;
  gfx::Rect ViewRect;
  std::int32_t Speed = 0;
  std::int32_t Number = 0;  // held to the flock's hundred places
  std::int32_t BkGround = 0;
  gfx::Bitmap BgBmp;    // the desktop picture; none (empty) for the other backgrounds
  gfx::Bitmap WorkBmp;  // the frame under construction

 private:
  void build_background();
  void apply_resize();
  // Takes the window's size in screen pixels and the scale that goes with it; the logical size follows.
  void set_screen_size(std::int32_t screen_width, std::int32_t screen_height);
  // A logical rectangle's screen pixels.
  gfx::Rect screen_area(const gfx::Rect& logical) const { return gfx::scale_rect(logical, m_scale); }
  // Draws a chick's sprite at its place, enlarged at a scale above 1.
  void draw_chick(const TChick& chick);
  void wait_frame(std::uint32_t t0);

  platform::Platform& m_platform;
  platform::WindowHandle m_window = 0;
  Random& m_random;
  std::int32_t m_width = 0;  // logical
  std::int32_t m_height = 0;
  std::int32_t m_screen_width = 0;
  std::int32_t m_screen_height = 0;
  std::int32_t m_scale = 1;
  std::int32_t m_scale_option = 0;
  gfx::EnlargedImageList m_enlarged_sprites;  // ImageList1 at m_scale, when above 1
  bool m_cursor_hidden = false;
  bool m_close_requested = false;
  bool m_recompose_whole = true;  // WorkBmp does not hold background plus chicks yet
  bool m_present_whole = true;    // the window does not show WorkBmp's last frame
  std::optional<gfx::Rect> m_pending_size;
  StarIndex m_star_index;  // the star sky's lit pixels, to move the sky without copying whole frames
  std::vector<gfx::Rect> m_changed;
};

}  // namespace mirte::saver
