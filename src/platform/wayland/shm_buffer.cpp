#include "platform/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace mirte::wayland {
namespace {

// A moving star sky changes a few thousand short runs a frame; copying them costs far less than a frame.
constexpr std::size_t kMostStaleAreas = std::size_t{1} << 16;

}  // namespace

std::int32_t age_of(std::uint64_t frame, std::uint64_t composed) {
  if (frame == ShmBuffer::kBlack) return 0;
  const std::uint64_t age = composed + 1 - frame;
  return age > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(age);
}

void add_areas(std::vector<gfx::Rect>& list, std::span<const gfx::Rect> areas, const gfx::Rect& bounds,
               std::size_t most) {
  if (list.size() == 1 && list[0] == bounds) return;
  if (list.size() + areas.size() > most) {
    list.assign(1, bounds);
    return;
  }
  list.insert(list.end(), areas.begin(), areas.end());
}

// Memory shared with the compositor through a memory file, which is black until written. Its pages are
// all made at once (MAP_POPULATE), not one fault at a time as a frame first touches them: every frame
// touches all of them, and at 3840 x 2160 that brings the first whole picture on screen 14 ms sooner
// (57 ms to 43 ms from the start; 15.8 ms to 14.5 ms at 1920 x 1080; bench/first_picture.sh -b wayland).
std::unique_ptr<ShmBuffer> ShmBuffer::create(wl_shm* shm, std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return nullptr;
  const std::int32_t stride = width * 4;
  const std::size_t size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  const int fd = memfd_create("mirte-frame", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  void* memory = ftruncate(fd, static_cast<off_t>(size)) == 0
                     ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0)
                     : MAP_FAILED;
  if (memory == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(size));
  close(fd);  // the compositor's pool and the mapping hold the memory
  wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  auto result = std::unique_ptr<ShmBuffer>(new ShmBuffer(buffer, memory, size, width, height));
  wl_buffer_add_listener(buffer, &kListener, result.get());
  return result;
}

ShmBuffer::ShmBuffer(wl_buffer* buffer, void* memory, std::size_t size, std::int32_t width,
                     std::int32_t height)
    : m_buffer(buffer),
      m_memory(memory),
      m_size(size),
      m_width(width),
      m_height(height),
      m_pixels(static_cast<gfx::Pixel*>(memory), width, height, width) {}

ShmBuffer::~ShmBuffer() {
  wl_buffer_destroy(m_buffer);
  munmap(m_memory, m_size);
}

void ShmBuffer::on_release(void* data, wl_buffer*) {
  auto* self = static_cast<ShmBuffer*>(data);
  self->m_busy = false;
}

const wl_buffer_listener ShmBuffer::kListener = {.release = &ShmBuffer::on_release};

void ShmBuffer::add_stale(std::span<const gfx::Rect> areas) {
  add_areas(m_stale, areas, {0, 0, m_width, m_height}, kMostStaleAreas);
}

}  // namespace mirte::wayland
