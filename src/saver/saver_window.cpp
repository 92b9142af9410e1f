#include "saver/saver_window.h"

#include <algorithm>

#include "gfx/canvas.h"
#include "saver/flock.h"
#include "saver/sprite_sheet.h"
#include "saver/star_sky.h"

namespace mirte::saver {

namespace {

gfx::Rect sprite_rect(const TChick& chick) {
  return {chick.X, chick.Y, chick.X + kSpriteSize, chick.Y + kSpriteSize};
}

}  // namespace

TSCRForm::TSCRForm(platform::Platform& platform, Random& random) : m_platform(platform), m_random(random) {}

void TSCRForm::FormOnCreate(settings::SettingsStore& store) {
  // The window is maximised: the whole screen, or all of the window a host lent.
  const gfx::Rect client = m_platform.client_rect(m_window);
  set_screen_size(client.width(), client.height());

  m_platform.show_cursor(false);
  m_cursor_hidden = true;

  const settings::Settings read = settings::read_settings(store, settings::kSaverDefaults);
  Speed = read.Speed;
  Number = flock_size(read.Number);
  BkGround = read.BkGround;

  build_background();

  MouseX0 = 0;
  MouseY0 = 0;
  IdleCount = 0;

  // Black from the start: a frame bitmap is handed out black.
  WorkBmp = m_platform.frame_bitmap(m_window, m_screen_width, m_screen_height);

  ImageList1 = build_sprite_sheet();
  if (m_scale > 1) m_enlarged_sprites = gfx::EnlargedImageList(ImageList1, m_scale);
  setup_flock(Chicks, Number, m_width, m_height, m_random);
  ScrollX = 0;
}

void TSCRForm::set_screen_size(std::int32_t screen_width, std::int32_t screen_height) {
  const std::int32_t asked = m_scale_option > 0 ? m_scale_option : m_platform.window_scale(m_window);
  m_scale = std::clamp(asked, 1, gfx::kMaxScale);
  m_screen_width = std::max(screen_width, 0);
  m_screen_height = std::max(screen_height, 0);
  m_width = gfx::logical_length(m_screen_width, m_scale);
  m_height = gfx::logical_length(m_screen_height, m_scale);
}

// The background for BkGround at the current size. Only the desktop needs a picture: the star sky is kept
// as its lit pixels (a 2W x H panorama would be 63 MiB at 3840 x 2160) and black is a fill. The sky is
// logical; the desktop stays at full resolution under the enlarged chicks.
void TSCRForm::build_background() {
  const std::int32_t w = m_width, h = m_height;
  switch (BkGround) {
    case 0:
      BgBmp = gfx::Bitmap();
      m_star_index = index_star_sky(w, h, m_random);
      WrapRect = {w + 1, 0, 2 * w, h};
      ScreenRect = {0, 0, w, h};
      break;
    case 1:
      BgBmp = gfx::Bitmap();
      break;
    case 2:
      BgBmp = gfx::Bitmap(m_screen_width, m_screen_height);
      m_platform.capture_screen(m_window, BgBmp);
      break;
    default:
      BgBmp = gfx::Bitmap();
      break;
  }
}

void TSCRForm::FormKeyDown() {
  close();
}

void TSCRForm::FormMouseDown() {
  close();
}

void TSCRForm::FormMouseMove(std::int32_t X, std::int32_t Y) {
  if (IdleCount < 2) {
    MouseX0 = X;
    MouseY0 = Y;
  }
  if (IdleCount == 5 && X != MouseX0 && Y != MouseY0) close();
}

void TSCRForm::FormCloseQuery(bool& CanClose) {
  CanClose = true;
}

void TSCRForm::FormActivate() {
  m_platform.close_input_method_status(m_window);
  m_platform.hide_application_window();
}

void TSCRForm::FormDestroy() {
  if (m_cursor_hidden) {
    m_platform.show_cursor(true);
    m_cursor_hidden = false;
  }
  BgBmp = gfx::Bitmap();
}

bool TSCRForm::WMSysCommand(std::uint32_t command, std::int32_t& result) {
  if ((command & 0xFFF0u) != kScScreenSave) return false;
  result = 0;
  return true;
}

void TSCRForm::close() {
  bool can_close = false;
  FormCloseQuery(can_close);
  if (can_close) m_close_requested = true;
}

bool TSCRForm::on_event(const platform::Event& event) {
  // Events sent while the window is being created come before create_window has told us the window.
  if (m_window == 0) m_window = event.window;
  switch (event.type) {
    case platform::EventType::key_down:
      FormKeyDown();
      return true;
    case platform::EventType::mouse_down:
      FormMouseDown();
      return true;
    case platform::EventType::mouse_move:
      FormMouseMove(event.x, event.y);
      return true;
    case platform::EventType::close_request:
    case platform::EventType::host_gone:
      close();
      return true;
    case platform::EventType::paint:
      // The window lost what it showed; the next tick presents all of it.
      m_present_whole = true;
      return true;
    case platform::EventType::resize:
      m_pending_size = gfx::Rect{0, 0, std::max(event.x, 0), std::max(event.y, 0)};
      return true;
    case platform::EventType::activate:
      FormActivate();
      return true;
    case platform::EventType::sys_command: {
      std::int32_t result = 1;
      return WMSysCommand(event.code, result);
    }
  }
  return false;
}

// Rebuilds the bitmaps for a new window size, keeping every chick inside it.
void TSCRForm::apply_resize() {
  const gfx::Rect size = *m_pending_size;
  m_pending_size.reset();
  // A new scale (the window moved to another screen, or the system's setting changed) comes as a resize.
  const std::int32_t old_width = m_screen_width, old_height = m_screen_height, old_scale = m_scale;
  set_screen_size(size.width(), size.height());
  if (m_screen_width == old_width && m_screen_height == old_height && m_scale == old_scale) return;
  if (m_scale != old_scale)
    m_enlarged_sprites = m_scale > 1 ? gfx::EnlargedImageList(ImageList1, m_scale) : gfx::EnlargedImageList();

  // The desktop picture is not taken again (the saver covers the desktop now): keep what overlaps.
  const gfx::Bitmap old_background = std::move(BgBmp);
  build_background();
  if (BkGround == 2) gfx::copy_rect(old_background, BgBmp, BgBmp.bounds());

  WorkBmp = m_platform.frame_bitmap(m_window, m_screen_width, m_screen_height);
  if (ScrollX > m_width) ScrollX = 0;
  const std::int32_t max_x = std::max(m_width - kSpriteSize, 0), max_y = std::max(m_height - kSpriteSize, 0);
  for (std::int32_t i = 1; i <= Number; ++i) {
    Chicks[i].X = std::clamp(Chicks[i].X, 0, max_x);
    Chicks[i].Y = std::clamp(Chicks[i].Y, 0, max_y);
  }
  m_recompose_whole = true;
  m_present_whole = true;
}

void TSCRForm::compose() {
  if (m_pending_size) apply_resize();
  m_changed.clear();
  const gfx::Rect screen{0, 0, m_screen_width, m_screen_height};
  // After the first frame WorkBmp holds the last frame: only what moved needs drawing again. Before it,
  // WorkBmp is a new bitmap, so black.
  const bool incremental = !m_recompose_whole;
  const bool restores = incremental && BkGround >= 0 && BkGround <= 2;

  // Move the flock; an incremental frame first takes each chick off the background it covers.
  for (std::int32_t i = 1; i <= Number; ++i) {
    const gfx::Rect before = screen_area(sprite_rect(Chicks[i]));
    move_chick(Chicks[i], m_width, m_height);
    if (restores) {
      // The sky goes black here, as all of it does when its stars are taken off below.
      if (BkGround == 2) {
        gfx::copy_rect(BgBmp, WorkBmp, before);
      } else {
        gfx::fill_black(WorkBmp, before);
      }
    }
    // The moving sky changes everywhere, so its frames are presented whole and need no list.
    if (incremental && BkGround != 0) {
      const gfx::Rect changed = gfx::intersect(gfx::unite(before, screen_area(sprite_rect(Chicks[i]))), screen);
      if (!changed.empty()) m_changed.push_back(changed);
    }
  }

  // Lay the background.
  switch (BkGround) {
    case 0: {
      const std::int32_t shown = ViewRect.left;
      ViewRect = {ScrollX, 0, m_width + ScrollX, m_height};
      if (incremental) {
        m_star_index.move(WorkBmp, shown, ViewRect.left, m_scale);
      } else {
        m_star_index.draw(WorkBmp, ViewRect.left, m_scale);
      }
      ++ScrollX;
      if (ScrollX > m_width) ScrollX = 0;
      break;
    }
    case 1:
      break;  // black already, and the chicks were taken off above
    case 2:
      if (!incremental) gfx::draw(WorkBmp, BgBmp, 0, 0);
      break;
    default:
      break;
  }

  // The sprites, higher places on top.
  for (std::int32_t i = 1; i <= Number; ++i) draw_chick(Chicks[i]);

  m_recompose_whole = false;
  if (!incremental || m_present_whole) m_changed.clear();
  m_present_whole = false;
}

void TSCRForm::draw_chick(const TChick& chick) {
  if (m_scale == 1) {
    ImageList1.draw(WorkBmp, chick.Frame, chick.X, chick.Y);
  } else {
    m_enlarged_sprites.draw(WorkBmp, chick.Frame, chick.X * m_scale, chick.Y * m_scale);
  }
}

// Waits until Speed milliseconds have passed since t0, handling events in between. The clock wraps at
// 2^32, so the elapsed time is an unsigned difference. The wait blocks in the platform, never spins. A
// close ends it at once: with a long frame period the saver would otherwise keep the keyboard and the
// screen long after the user asked to leave.
void TSCRForm::wait_frame(std::uint32_t t0) {
  if (Speed <= 0) return;
  const auto period = static_cast<std::uint32_t>(Speed);
  for (;;) {
    std::uint32_t elapsed = m_platform.tick_count() - t0;
    if (elapsed >= period) return;
    m_platform.dispatch_events();
    if (m_close_requested) return;
    elapsed = m_platform.tick_count() - t0;
    if (elapsed >= period) return;
    m_platform.wait_for_event(period - elapsed);
  }
}

void TSCRForm::AppIdle(bool& done) {
  const std::uint32_t t0 = m_platform.tick_count();
  compose();
  m_platform.present(m_window, WorkBmp, m_changed);
  wait_frame(t0);
  if (IdleCount < 5) ++IdleCount;
  done = false;
}

}  // namespace mirte::saver
