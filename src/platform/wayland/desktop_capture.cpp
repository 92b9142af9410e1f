// The desktop as a picture, taken by the screenshot tool grim: Wayland lets no ordinary client read the
// screen, but wlroots compositors hand it to grim. Each output is taken on its own, at its own scale, so
// that a scale-1 output beside a scale-2 one is not sampled back down from a picture of the whole layout
// at scale 2. It runs (found on PATH, with "-t ppm [-o OUTPUT] -", no shell)
// inside the platform's own wait, so termination signals and the compositor's events are still taken in
// meanwhile; it gets a few seconds, a picture no larger than the outputs and nothing past its pixels,
// a few kilobytes of its stderr reach ours, and it is ended with everything it started.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/canvas.h"
#include "platform/linux/piped_program.h"
#include "platform/wayland/ppm.h"
#include "platform/wayland/wayland_platform.h"

namespace mirte::wayland {
namespace {

// A screenshot tool takes its picture at once; one that takes longer is hung, and the saver must not
// show the user a still desktop for long.
constexpr auto kScreenshotWait = std::chrono::seconds(3);
// A header longer than this is no screenshot's.
constexpr std::size_t kMaxHeaderBytes = 4096;

std::string exit_error(const std::string& name, int code) {
  // 127: the child could not run it, which on PATH means it is not there.
  if (code == 127) return name + " is not installed";
  return name + " failed (" + (code < 0 ? std::string("no exit code") : "exit code " + std::to_string(code)) +
         ")";
}

// What the tool has written so far, checked as it comes: the header as soon as it is whole (against
// the largest picture the outputs can give), then the pixels, and nothing past them.
class ScreenshotBytes {
 public:
  ScreenshotBytes(std::uint32_t max_width, std::uint32_t max_height)
      : m_max_width(max_width), m_max_height(max_height) {}

  // Takes what the pipe holds now. True while more may come; false once the pipe has ended or what
  // came is refused. A whole picture is still followed to the pipe's end: a byte past its pixels
  // refuses it.
  bool read_from(int fd) {
    char buffer[64 * 1024];
    for (;;) {
      const std::size_t room = (m_header ? m_total + 1 : kMaxHeaderBytes) - m_bytes.size();
      const ssize_t n = ::read(fd, buffer, std::min(room, sizeof buffer));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno == EAGAIN;
      if (n == 0) return false;
      m_bytes.append(buffer, static_cast<std::size_t>(n));
      if (!m_header && !check_header()) return false;
      if (m_header && m_bytes.size() > m_total) {
        m_refusal = "bytes past its " + std::to_string(m_header->width) + " x " +
                    std::to_string(m_header->height) + " picture";
        return false;
      }
    }
  }

  bool refused() const { return !m_refusal.empty(); }
  const std::string& refusal() const { return m_refusal; }
  const std::string& bytes() const { return m_bytes; }

 private:
  bool check_header() {
    std::string error;
    const auto span = std::span(reinterpret_cast<const std::uint8_t*>(m_bytes.data()), m_bytes.size());
    const auto header = parse_ppm_header(span, error);
    if (!header) {
      if (error.empty() && m_bytes.size() >= kMaxHeaderBytes) error = "a PPM header that cannot be read";
      m_refusal = error;
      return error.empty();
    }
    if (header->width > m_max_width || header->height > m_max_height) {
      m_refusal = "a picture of " + std::to_string(header->width) + " x " + std::to_string(header->height) +
                  " pixels, larger than the outputs' " + std::to_string(m_max_width) + " x " +
                  std::to_string(m_max_height);
      return false;
    }
    m_header = header;
    m_total = header->pixels_at + header->pixel_bytes();
    m_bytes.reserve(m_total);
    return true;
  }

  std::uint32_t m_max_width, m_max_height;
  std::optional<PpmHeader> m_header;
  std::size_t m_total = 0;
  std::string m_bytes;
  std::string m_refusal;
};

}  // namespace

std::optional<gfx::Bitmap> WaylandPlatform::take_screenshot(const char* program, const Output* output,
                                                            std::string& error) {
  error.clear();
  const std::string name = program;
  // The tool's picture covers the output, or the outputs' union, in buffer pixels: at most the largest
  // scale.
  std::int32_t scale = 1;
  for (const auto& each : m_outputs) scale = std::max(scale, each->scale);
  const gfx::Rect area = output ? logical_size(*output) : m_area;
  if (output) scale = output->scale;
  ScreenshotBytes picture(static_cast<std::uint32_t>(area.width()) * scale,
                          static_cast<std::uint32_t>(area.height()) * scale);
  std::vector<std::string> command = {name, "-t", "ppm"};
  if (output) command.insert(command.end(), {"-o", output->output_name});
  command.push_back("-");
  linux_only::PipedProgram tool;
  if (!tool.start(command)) {
    error = name + " could not be started";
    return std::nullopt;
  }
  const auto deadline = std::chrono::steady_clock::now() + kScreenshotWait;
  // The saver's own events go on meanwhile: a termination signal or a lost compositor ends the wait.
  for (;;) {
    dispatch_events();
    if (m_signal_tick || m_lost) return std::nullopt;  // the saver is closing: nothing to say
    const auto code = tool.exit_code();
    if (code) {
      // Its picture is in the pipe by now; whatever it left running may hold the pipe open for ever.
      if (tool.output_fd() >= 0) picture.read_from(tool.output_fd());
      if (*code != 0) error = exit_error(name, *code);
      break;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      error = name + " did not finish within " + std::to_string(kScreenshotWait.count()) + " s";
      break;
    }
    pollfd tool_fds[3] = {
        {tool.output_fd(), POLLIN, 0}, {tool.exit_fd(), POLLIN, 0}, {tool.error_fd(), POLLIN, 0}};
    // Without a descriptor for its end, look again now and then.
    const int wait_ms =
        tool.exit_fd() >= 0 ? static_cast<int>(left.count()) : std::min<int>(left.count(), 50);
    read_socket(wait_ms, tool_fds);
    if (tool.error_fd() >= 0 && tool_fds[2].revents != 0) tool.pass_errors();
    if (tool.output_fd() >= 0 && tool_fds[0].revents != 0 && !picture.read_from(tool.output_fd())) {
      tool.close_output();
      if (picture.refused()) break;
    }
  }
  tool.end();
  if (tool.dropped_error_bytes() > 0) {
    std::fprintf(stderr, "Wayland: %s wrote %zu more bytes on stderr, dropped\n", name.c_str(),
                 tool.dropped_error_bytes());
  }
  if (!error.empty()) return std::nullopt;
  if (picture.refused()) {
    error = name + " wrote " + picture.refusal();
    return std::nullopt;
  }
  const auto& bytes = picture.bytes();
  std::string parse_error;
  auto result =
      parse_ppm(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), parse_error);
  if (!result) error = name + " wrote " + parse_error;
  return result;
}

namespace {

// Draws `picture` over `area` of `into`, enlarged or reduced to its size by the nearest pixel.
void place_picture(const gfx::Bitmap& picture, gfx::View into, const gfx::Rect& area) {
  const gfx::Rect inside = gfx::intersect(area, into.bounds());
  if (inside.empty() || picture.width() <= 0 || picture.height() <= 0) return;
  std::vector<std::int32_t> columns;
  columns.reserve(static_cast<std::size_t>(inside.width()));
  for (std::int32_t x = inside.left; x < inside.right; ++x)
    columns.push_back(gfx::stretch_source(x - area.left, picture.width(), area.width()));
  for (std::int32_t y = inside.top; y < inside.bottom; ++y) {
    const gfx::Pixel* from = picture.row(gfx::stretch_source(y - area.top, picture.height(), area.height()));
    gfx::Pixel* to = into.row(y) + inside.left;
    for (const std::int32_t column : columns) *to++ = from[column];
  }
}

}  // namespace

// The desktop before the saver's surfaces show (they have no buffer yet), in the window's pixels: each
// output's own picture at its place, from the top-left corner of the outputs' union, or one picture of
// them all where the outputs have no names. Black, with one line on stderr, when grim cannot give it in
// time.
bool WaylandPlatform::capture_screen(platform::WindowHandle, gfx::Bitmap& into) {
  gfx::fill_black(into, into.bounds());
  std::vector<const Output*> shown;
  for (const auto& output : m_outputs)
    if (output->surface) shown.push_back(output.get());
  const bool named = !shown.empty() && std::all_of(shown.begin(), shown.end(), [](const Output* output) {
    return !output->output_name.empty();
  });
  if (!named) shown.assign(1, nullptr);
  for (const Output* output : shown) {
    std::string error;
    const auto picture = take_screenshot("grim", output, error);
    if (!picture) {
      if (!error.empty())
        std::fprintf(stderr, "Wayland: %s; the desktop background is black\n", error.c_str());
      gfx::fill_black(into, into.bounds());
      return false;
    }
    if (!output) {
      gfx::copy_rect(*picture, into, gfx::intersect(picture->bounds(), into.bounds()));
      continue;
    }
    const gfx::Rect size = logical_size(*output);
    const gfx::Rect area{(output->x - m_area.left) * m_scale, (output->y - m_area.top) * m_scale,
                         (output->x - m_area.left + size.width()) * m_scale,
                         (output->y - m_area.top + size.height()) * m_scale};
    place_picture(*picture, into.view(), area);
  }
  return true;
}

}  // namespace mirte::wayland
