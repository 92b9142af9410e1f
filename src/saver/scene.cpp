#include "saver/scene.h"

#include <algorithm>
#include <utility>

#include "gfx/canvas.h"
#include "saver/flock.h"
#include "saver/sprite_sheet.h"
#include "saver/star_sky.h"

namespace mirte::saver {

namespace {

gfx::Rect sprite_rect(const Chick& chick) {
  return {chick.x, chick.y, chick.x + kSpriteSize, chick.y + kSpriteSize};
}

}  // namespace

Background background_from_stored(std::int32_t stored) {
  switch (stored) {
    case 0:
      return Background::star_sky;
    case 1:
      return Background::black;
    case 2:
      return Background::desktop;
    default:
      return Background::none;
  }
}

Scene::Scene(Background background, std::int32_t count, std::int32_t width, std::int32_t height,
             std::int32_t scale, gfx::Bitmap desktop, Random& random)
    : m_background(background), m_count(count) {
  m_sprites = build_sprite_sheet();
  set_size(width, height, scale);
  if (m_background == Background::desktop) m_desktop = std::move(desktop);
  scatter_sky(random);
  setup_flock(m_flock, m_count, m_width, m_height, random);
}

void Scene::set_size(std::int32_t width, std::int32_t height, std::int32_t scale) {
  scale = std::clamp(scale, 1, gfx::kMaxScale);
  if (scale != m_scale || (scale > 1 && m_enlarged_sprites.count() == 0))
    m_enlarged_sprites = scale > 1 ? gfx::EnlargedImageList(m_sprites, scale) : gfx::EnlargedImageList();
  m_scale = scale;
  m_frame_width = std::max(width, 0);
  m_frame_height = std::max(height, 0);
  m_width = gfx::logical_length(m_frame_width, m_scale);
  m_height = gfx::logical_length(m_frame_height, m_scale);
}

void Scene::scatter_sky(Random& random) {
  if (m_background != Background::star_sky) return;
  m_stars = index_stars(scatter_star_sky(m_width, m_height, random), m_width, m_height);
}

void Scene::resize(std::int32_t width, std::int32_t height, std::int32_t scale, gfx::Bitmap desktop,
                   Random& random) {
  set_size(width, height, scale);
  scatter_sky(random);
  if (m_background == Background::desktop) {
    // The picture is not taken again where the old one reaches: the saver covers the desktop now.
    gfx::copy_rect(m_desktop, desktop, desktop.bounds());
    m_desktop = std::move(desktop);
  }
  if (m_scroll > m_width) m_scroll = 0;
  const std::int32_t max_x = std::max(m_width - kSpriteSize, 0), max_y = std::max(m_height - kSpriteSize, 0);
  for (std::int32_t i = 1; i <= m_count; ++i) {
    m_flock[i].x = std::clamp(m_flock[i].x, 0, max_x);
    m_flock[i].y = std::clamp(m_flock[i].y, 0, max_y);
  }
  m_composed.clear();
  m_first_step_taken = false;
}

const std::vector<gfx::Rect>& Scene::compose(gfx::View frame, std::int32_t age) {
  m_changed.clear();
  // What the display shows now, and what `frame` holds, if the scene still knows it. Before the first frame
  // there is neither, and the frame is new, so black.
  const Composed* shown = m_composed.empty() ? nullptr : &m_composed.front();
  const Composed* held = age >= 1 && age <= static_cast<std::int32_t>(m_composed.size())
                             ? &m_composed[static_cast<std::size_t>(age - 1)]
                             : nullptr;
  if (shown && !held && age != 0) gfx::fill_black(frame, frame.bounds());
  const bool incremental = held != nullptr;
  const bool restores = incremental && m_background != Background::none;
  // A frame drawn from black is all new, and so is a moving sky's: such a frame is shown whole and lists
  // nothing.
  const bool whole = !incremental || m_background == Background::star_sky;

  // An incremental frame first takes each chick off the background it covers in `frame`.
  if (restores) {
    for (const Chick& chick : held->chicks) {
      const gfx::Rect covered = frame_area(sprite_rect(chick));
      // The sky goes black here, as all of it does when its stars are taken off below.
      if (m_background == Background::desktop) {
        gfx::copy_rect(m_desktop, frame, covered);
      } else {
        gfx::fill_black(frame, covered);
      }
    }
  }
  // Without a background every frame's chicks stay: a buffer some frames old gets those it missed.
  if (incremental && m_background == Background::none) {
    for (std::int32_t k = age - 1; k >= 1; --k)
      draw_chicks(frame, m_composed[static_cast<std::size_t>(k - 1)].chicks);
  }

  step(whole ? nullptr : &m_changed);
  m_first_step_taken = false;

  // Lay the background.
  switch (m_background) {
    case Background::star_sky: {
      if (incremental) {
        m_stars.move(frame, held->view_left, m_view_left, m_scale);
      } else {
        m_stars.draw(frame, m_view_left, m_scale);
      }
      break;
    }
    case Background::black:
      break;  // black already, and the chicks were taken off above
    case Background::desktop:
      if (!incremental) gfx::draw(frame, m_desktop, 0, 0);
      break;
    case Background::none:
      break;
  }

  // The sprites, higher places on top.
  remember_frame();
  draw_chicks(frame, m_composed.front().chicks);
  return m_changed;
}

// Moves every chick, listing where each was and is in `changed` when given, and the sky's view one column on.
void Scene::step(std::vector<gfx::Rect>* changed) {
  const gfx::Rect screen{0, 0, m_frame_width, m_frame_height};
  for (std::int32_t i = 1; i <= m_count; ++i) {
    const gfx::Rect before = frame_area(sprite_rect(m_flock[i]));
    move_chick(m_flock[i], m_width, m_height);
    if (changed) {
      const gfx::Rect area = gfx::intersect(gfx::unite(before, frame_area(sprite_rect(m_flock[i]))), screen);
      if (!area.empty()) changed->push_back(area);
    }
  }
  if (m_background == Background::star_sky) {
    m_view_left = m_scroll;
    ++m_scroll;
    if (m_scroll > m_width) m_scroll = 0;
  }
}

void Scene::draw_first_rows(gfx::View band, std::int32_t top) {
  if (!first_rows_drawable()) return;
  if (!m_first_step_taken) {
    step(nullptr);
    m_first_step_taken = true;
  }
  if (m_background == Background::star_sky) m_stars.draw(band, m_view_left, m_scale, top);
  if (m_background == Background::desktop) gfx::draw(band, m_desktop, 0, -top);
  draw_chicks(band, flying(), top);
}

void Scene::draw_chicks(gfx::View frame, std::span<const Chick> chicks, std::int32_t top) const {
  for (const Chick& chick : chicks) {
    if (m_scale == 1) {
      m_sprites.draw(frame, chick.frame, chick.x, chick.y - top);
    } else {
      m_enlarged_sprites.draw(frame, chick.frame, chick.x * m_scale, chick.y * m_scale - top);
    }
  }
}

// Keeps the frame just composed, newest first, reusing the oldest one's memory.
void Scene::remember_frame() {
  if (m_composed.size() < static_cast<std::size_t>(kRememberedFrames)) m_composed.emplace_back();
  std::rotate(m_composed.rbegin(), m_composed.rbegin() + 1, m_composed.rend());
  Composed& now = m_composed.front();
  now.view_left = m_view_left;
  const std::span<const Chick> flying = this->flying();
  now.chicks.assign(flying.begin(), flying.end());
}

}  // namespace mirte::saver
