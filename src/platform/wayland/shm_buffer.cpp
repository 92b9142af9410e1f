#include "platform/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace mirte::wayland {
namespace {

// A moving star sky changes a few thousand short runs a frame; copying them costs far less than a frame.
constexpr std::size_t kMostStaleAreas = std::size_t{1} << 16;
// Bytes written through the file at once: a few hundred kilobytes, in the cache.
constexpr std::size_t kBandBytes = 256 * 1024;

// Writes `bytes` at `offset` of the file; false on failure.
bool write_all(int fd, const char* bytes, std::size_t count, off_t offset) {
  for (std::size_t done = 0; done < count;) {
    const ssize_t n = pwrite(fd, bytes + done, count - done, offset + static_cast<off_t>(done));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A memory file of `size` bytes, every page of it there and black: written as a file, the kernel gives a
// new page for less than it costs faulted in through a mapping (about a sixth less for a full screen
// here: mirte-first-page-floor --ways).
int black_memory(std::size_t size) {
  const int fd = memfd_create("mirte-frame", MFD_CLOEXEC);
  if (fd < 0) return -1;
  void* zeros = std::calloc(kBandBytes, 1);
  bool written = zeros && ftruncate(fd, static_cast<off_t>(size)) == 0;
  for (std::size_t offset = 0; written && offset < size; offset += kBandBytes)
    written = write_all(fd, static_cast<const char*>(zeros), std::min(kBandBytes, size - offset),
                        static_cast<off_t>(offset));
  std::free(zeros);
  if (!written) {
    close(fd);
    return -1;
  }
  return fd;
}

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

std::unique_ptr<ShmBuffer> ShmBuffer::create(wl_shm* shm, std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return nullptr;
  const int fd = black_memory(static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height));
  if (fd < 0) return nullptr;
  auto result = share(shm, fd, width, height);
  if (result && !result->map()) return nullptr;
  return result;
}

int picture_memory(const gfx::SparsePicture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return -1;
  const std::int32_t stride = picture.width * 4;
  const std::size_t size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(picture.height);
  const int fd = memfd_create("mirte-first-frame", MFD_CLOEXEC);
  if (fd < 0) return -1;
  bool written = ftruncate(fd, static_cast<off_t>(size)) == 0;
  const std::int32_t rows = std::max(static_cast<std::int32_t>(kBandBytes) / stride, 1);
  gfx::draw_sparse_bands(picture, rows, [&](std::int32_t top, gfx::ConstView band) {
    if (!written) return;
    written = write_all(fd, reinterpret_cast<const char*>(band.row(0)),
                        static_cast<std::size_t>(band.height()) * static_cast<std::size_t>(stride),
                        static_cast<off_t>(top) * stride);
  });
  if (!written) {
    close(fd);
    return -1;
  }
  return fd;
}

std::unique_ptr<ShmBuffer> ShmBuffer::create_written(wl_shm* shm, const gfx::SparsePicture& picture) {
  const int fd = picture_memory(picture);
  if (fd < 0) return nullptr;
  return share(shm, fd, picture.width, picture.height);
}

// The compositor's buffer over the memory file `fd`, which the result owns.
std::unique_ptr<ShmBuffer> ShmBuffer::share(wl_shm* shm, int fd, std::int32_t width, std::int32_t height) {
  const std::int32_t stride = width * 4;
  const std::size_t size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(size));
  wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  auto result = std::unique_ptr<ShmBuffer>(new ShmBuffer(buffer, fd, size, width, height));
  wl_buffer_add_listener(buffer, &kListener, result.get());
  return result;
}

ShmBuffer::ShmBuffer(wl_buffer* buffer, int fd, std::size_t size, std::int32_t width, std::int32_t height)
    : m_buffer(buffer), m_fd(fd), m_size(size), m_width(width), m_height(height) {}

ShmBuffer::~ShmBuffer() {
  wl_buffer_destroy(m_buffer);
  if (m_memory) munmap(m_memory, m_size);
  if (m_fd >= 0) close(m_fd);
}

bool ShmBuffer::map() {
  if (m_memory) return true;
  if (m_fd < 0) return false;
  // Every page at once (MAP_POPULATE): they are all there already, and faulting them in one at a time, as
  // stars land on them, costs more.
  void* memory = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, m_fd, 0);
  close(m_fd);  // the compositor's pool and the mapping hold the memory
  m_fd = -1;
  if (memory == MAP_FAILED) return false;
  m_memory = memory;
  m_pixels = gfx::View(static_cast<gfx::Pixel*>(memory), m_width, m_height, m_width);
  return true;
}

void ShmBuffer::on_release(void* data, wl_buffer*) {
  auto* self = static_cast<ShmBuffer*>(data);
  self->m_busy = false;
  if (self->m_released) self->m_released(*self);
}

const wl_buffer_listener ShmBuffer::kListener = {.release = &ShmBuffer::on_release};

void ShmBuffer::add_stale(std::span<const gfx::Rect> areas) {
  add_areas(m_stale, areas, {0, 0, m_width, m_height}, kMostStaleAreas);
}

}  // namespace mirte::wayland
