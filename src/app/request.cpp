#include "app/request.h"

#include <algorithm>

#include "app/saver_options.h"

namespace mirte::app {

bool Request::has_flag(std::string_view flag) const {
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

bool Request::covers_screen() const {
  return mode == Mode::saver && where && where->placement == platform::Placement::cover_screen;
}

Request parse_request(std::vector<std::string> arguments, std::span<const std::string_view> own_flags) {
  Request request;
  if (!arguments.empty()) request.program_file = arguments[0];
  const auto ours = [&](const std::string& argument) {
    return std::find(own_flags.begin(), own_flags.end(), argument) != own_flags.end();
  };
  for (std::size_t i = 1; i < arguments.size(); ++i)
    if (ours(arguments[i])) request.flags.push_back(arguments[i]);
  if (!arguments.empty())
    arguments.erase(std::remove_if(arguments.begin() + 1, arguments.end(), ours), arguments.end());

  for (std::size_t i = 1; i < arguments.size() && request.question.empty(); ++i)
    if (arguments[i] == "--help" || arguments[i] == "--version") request.question = arguments[i];

  // A host's own flags are read whole: "-count 3" is the saver with three chicks, not "-c".
  request.mode = requested_mode(arguments);
  if (request.mode == Mode::saver) {
    // A bad window id is told first (with 1), then a bad option value (with 2), as hosts' other
    // programs refuse options.
    request.where = host_window(arguments, request.mistake);
    if (!request.where) {
      request.mistake_code = 1;
    } else {
      request.options = saver_options(arguments, request.mistake);
      const auto scale = request.options ? scale_option(arguments, request.mistake) : std::nullopt;
      if (scale) request.scale = *scale;
      if (!request.options || !scale) {
        request.options.reset();
        request.mistake_code = 2;
      }
    }
  }
  if (request.mode == Mode::preview) request.preview_host = argument(arguments, 2);
  return request;
}

}  // namespace mirte::app
