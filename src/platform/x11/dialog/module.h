#pragma once

// The settings dialog and the error box are a module of their own (mirte-dialog.so), loaded the first
// time one is shown (platform/x11/dialog_loader.h). Their toolkit and its font libraries are half the
// libraries the program would otherwise load at every start, before the saver's first picture.
//
// Program and module meet through plain C types only: the program links its C++ library statically and
// the module uses the shared one, so no C++ object, standard-library type or virtual call crosses. Each
// side keeps its C++ behind these records.

#include <X11/Xlib.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// UTF-8 text of `size` bytes, not NUL-terminated. A null `data` is no text at all.
typedef struct MirteText {
  const char* data;
  size_t size;
} MirteText;

// The program's settings file. Each call gets `context` back.
typedef struct MirteSettingsCalls {
  void* context;
  // Begins one reading of the file for the `count` keys; never null. end_reading ends it.
  void* (*begin_reading)(void* context, const MirteText* keys, size_t count);
  // The key's value in that reading, or `default_value`.
  int32_t (*read_integer)(void* reading, MirteText key, int32_t default_value);
  void (*end_reading)(void* reading);
  // Writes the keys in order. No text when it succeeded; otherwise the message to show the user, valid
  // until the next call.
  MirteText (*write_integers)(void* context, const MirteText* keys, const int32_t* values, size_t count);
} MirteSettingsCalls;

// The programs a link may go to when the desktop does not open it itself.
enum { MIRTE_LINK_WEB_PAGE = 0, MIRTE_LINK_MAIL = 1 };

// The program's link operations. Each call gets `context` back.
typedef struct MirteLinkCalls {
  void* context;
  // Non-zero once the desktop has taken the address.
  int (*open_with_desktop)(void* context, MirteText address);
  // The command line of the handler (MIRTE_LINK_...), with "%1" where the address belongs; no text when
  // there is none. Valid until the next call.
  MirteText (*handler_command)(void* context, int handler);
  // Starts the command line; a failure is silent.
  void (*launch)(void* context, MirteText command_line);
} MirteLinkCalls;

// What the module offers.
typedef struct MirteDialogModule {
  // The settings dialog as the program's only window; the process exit code once it has closed.
  int (*run_settings_dialog)(const MirteSettingsCalls* settings, const MirteLinkCalls* links);
  // A modal box with the stop icon; returns when the user dismisses it.
  void (*show_error_box)(Display* display, MirteText title, MirteText text);
} MirteDialogModule;

// The module's one exported name.
MirteDialogModule mirte_dialog_module(void);

#define MIRTE_DIALOG_MODULE_ENTRY "mirte_dialog_module"
#define MIRTE_DIALOG_MODULE_FILE "mirte-dialog.so"

#ifdef __cplusplus
}

#include <string_view>

namespace mirte::x11 {

// The two sides' texts as each other's.
inline MirteText dialog_text(std::string_view text) {
  return {text.data(), text.size()};
}
inline std::string_view text_view(MirteText text) {
  return text.data ? std::string_view(text.data, text.size) : std::string_view();
}

}  // namespace mirte::x11
#endif
