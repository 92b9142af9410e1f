#pragma once

// The buffer of a saver surface's first frame: the picture over black, written through the shared
// memory's file, never mapped here. At start-up each page of a full screen's memory costs a fault the
// first time it is touched through a mapping; written as a file, the kernel fills the pages without one,
// and only the compositor maps them. It serves one commit and goes once the compositor lets it go.

#include <wayland-client.h>

#include <memory>

#include "gfx/sparse_picture.h"

namespace mirte::wayland {

class FirstBuffer {
 public:
  // The picture as a buffer; null when none can be had.
  static std::unique_ptr<FirstBuffer> create(wl_shm* shm, const gfx::SparsePicture& picture);
  ~FirstBuffer();
  FirstBuffer(const FirstBuffer&) = delete;
  FirstBuffer& operator=(const FirstBuffer&) = delete;

  wl_buffer* buffer() const { return m_buffer; }

 private:
  explicit FirstBuffer(wl_buffer* buffer);
  static void on_release(void* data, wl_buffer* buffer);
  static const wl_buffer_listener kListener;

  wl_buffer* m_buffer;  // null once released
};

}  // namespace mirte::wayland
