#include "platform/web/storage_file.h"

#include <emscripten.h>

#include "settings/settings.h"

// The item's text as UTF-8: its length in bytes, -1 when there is none, -2 when the storage refuses.
EM_JS(int, mirte_js_storage_length, (const char* key), {
  try {
    const text = window.localStorage.getItem(UTF8ToString(key));
    return text == null ? -1 : lengthBytesUTF8(text);
  } catch (e) {
    return -2;
  }
});
// Copies the item's text as UTF-8 into `size` bytes (and a NUL after them).
EM_JS(void, mirte_js_storage_copy, (const char* key, char* into, int size),
      { stringToUTF8(window.localStorage.getItem(UTF8ToString(key)) || "", into, size + 1); });
// Stores `length` bytes of UTF-8 text as the item; 0 when the storage refuses.
EM_JS(int, mirte_js_storage_write, (const char* key, const char* text, int length), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text, length));
    return 1;
  } catch (e) {
    return 0;
  }
});

namespace mirte::web {

StorageFile::ReadStatus StorageFile::read_all(std::string& into) {
  into.clear();
  const std::string item(settings::kFileName);
  const int length = mirte_js_storage_length(item.c_str());
  if (length == -1) return ReadStatus::missing;
  if (length < 0 || static_cast<std::size_t>(length) > settings::kMaxFileBytes) return ReadStatus::failed;
  into.resize(static_cast<std::size_t>(length) + 1);
  mirte_js_storage_copy(item.c_str(), into.data(), length);
  into.resize(static_cast<std::size_t>(length));
  return ReadStatus::ok;
}

bool StorageFile::replace_all(std::string_view bytes) {
  const std::string item(settings::kFileName);
  return mirte_js_storage_write(item.c_str(), bytes.data(), static_cast<int>(bytes.size())) == 1;
}

}  // namespace mirte::web
