#include "platform/web/page_links.h"

#include <emscripten.h>

// Opens the address in a new tab that cannot reach back into this page; 0 when the browser refused.
EM_JS(int, mirte_js_open_tab, (const char* address), {
  const tab = window.open(UTF8ToString(address), '_blank');
  if (!tab) return 0;
  tab.opener = null;
  return 1;
});

namespace mirte::web {

bool PageLinks::open_with_desktop(std::string_view address) {
  const std::string text(address);
  return mirte_js_open_tab(text.c_str()) == 1;
}

}  // namespace mirte::web
