#pragma once
// The MIT-SHM and RENDER client calls, from libXext and libXrender loaded the first time a surface asks
// for them. The saver's first picture needs neither, and linking them made every start load two more
// libraries before main (about a tenth of a millisecond each). Without a library its extension is
// treated as the server's missing. Likewise XCB's calls on Xlib's own connection, for requests whose
// replies are waited for together (libX11-xcb, and libxcb under it).
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <xcb/xcb.h>

namespace mirte::x11 {

struct ShmCalls {
  decltype(&XShmQueryExtension) query_extension;
  decltype(&XShmGetEventBase) event_base;
  decltype(&XShmCreateImage) create_image;
  decltype(&XShmAttach) attach;
  decltype(&XShmDetach) detach;
  decltype(&XShmPutImage) put_image;
};
// Null when libXext cannot be loaded.
const ShmCalls* shm_calls();

struct RenderCalls {
  decltype(&XRenderQueryExtension) query_extension;
  decltype(&XRenderQueryVersion) query_version;
  decltype(&XRenderQueryFilters) query_filters;
  decltype(&XRenderFindVisualFormat) find_visual_format;
  decltype(&XRenderCreatePicture) create_picture;
  decltype(&XRenderFreePicture) free_picture;
  decltype(&XRenderSetPictureTransform) set_picture_transform;
  decltype(&XRenderSetPictureFilter) set_picture_filter;
  decltype(&XRenderComposite) composite;
};
// Null when libXrender cannot be loaded.
const RenderCalls* render_calls();

struct XcbCalls {
  xcb_connection_t* (*connection)(Display*);  // XGetXCBConnection
  decltype(&xcb_query_tree) query_tree;
  decltype(&xcb_query_tree_reply) query_tree_reply;
  decltype(&xcb_query_tree_children) query_tree_children;
  decltype(&xcb_query_tree_children_length) query_tree_children_length;
  decltype(&xcb_get_property) get_property;
  decltype(&xcb_get_property_reply) get_property_reply;
  decltype(&xcb_get_property_value) get_property_value;
  decltype(&xcb_get_property_value_length) get_property_value_length;
};
// Null when libX11-xcb or libxcb cannot be loaded.
const XcbCalls* xcb_calls();

}  // namespace mirte::x11
