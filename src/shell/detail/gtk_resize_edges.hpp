#pragma once
// Resize borders for a window without a system frame: a few pixels along every edge and corner
// where the pointer shows the resize shape and a press starts the window manager's resize.

#include <gtk/gtk.h>

namespace pelko::shell::detail {

// Puts `content` into `window` under the borders; the content keeps every press elsewhere.
// Returns the container that holds both.
GtkWidget* add_with_resize_edges(GtkWindow* window, GtkWidget* content);

// Borders are off while the window fills the screen or its work area: nothing there to drag.
void show_resize_edges(GtkWidget* container, bool shown);

}  // namespace pelko::shell::detail
