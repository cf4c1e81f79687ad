/*
 * Lays invisible input boxes over a window's content so the window can be resized from its borders
 * without a frame. add_with_resize_edges puts the content in an overlay and adds eight event boxes
 * on top: four strips along the sides and four squares at the corners. Each box carries a pointer
 * to its entry in the grips table. Entering a box sets that entry's cursor, and a primary button
 * press starts the toolkit's resize drag for that edge. show_resize_edges hides or shows every
 * overlay child except the content, turning the borders on or off together.
 */
#include <array>

#include "shell/detail/gtk_resize_edges.hpp"

namespace pelko::shell::detail {
namespace {

// Thickness in pixels of each side strip.
constexpr int border = 5;
// Corner squares are 10×10, so each reaches 5 pixels past the thickness of the strips it overlaps.
constexpr int corner = 10;  // corners reach a little further along each edge, as frames do

struct Grip {
  GdkWindowEdge edge;
  const char* cursor;
  GtkAlign halign;
  GtkAlign valign;
  // -1 leaves that size unrequested, so with FILL alignment the strip stretches over the side.
  int width;  // -1: along the whole side
  int height;
};

// Corners come after sides, so they are added to the overlay later and lie above the strips where
// the two overlap.
constexpr std::array<Grip, 8> grips{{
    {GDK_WINDOW_EDGE_NORTH, "n-resize", GTK_ALIGN_FILL, GTK_ALIGN_START, -1, border},
    {GDK_WINDOW_EDGE_SOUTH, "s-resize", GTK_ALIGN_FILL, GTK_ALIGN_END, -1, border},
    {GDK_WINDOW_EDGE_WEST, "w-resize", GTK_ALIGN_START, GTK_ALIGN_FILL, border, -1},
    {GDK_WINDOW_EDGE_EAST, "e-resize", GTK_ALIGN_END, GTK_ALIGN_FILL, border, -1},
    {GDK_WINDOW_EDGE_NORTH_WEST, "nw-resize", GTK_ALIGN_START, GTK_ALIGN_START, corner, corner},
    {GDK_WINDOW_EDGE_NORTH_EAST, "ne-resize", GTK_ALIGN_END, GTK_ALIGN_START, corner, corner},
    {GDK_WINDOW_EDGE_SOUTH_WEST, "sw-resize", GTK_ALIGN_START, GTK_ALIGN_END, corner, corner},
    {GDK_WINDOW_EDGE_SOUTH_EAST, "se-resize", GTK_ALIGN_END, GTK_ALIGN_END, corner, corner},
}};

// Valid only for boxes made by add_with_resize_edges, which store the "grip" data this reads.
const Grip& grip_of(GtkWidget* box) { return *static_cast<const Grip*>(g_object_get_data(G_OBJECT(box), "grip")); }

gboolean on_enter(GtkWidget* box, GdkEventCrossing* event, gpointer) {
  // The event comes from the box's own input window, which covers exactly its border.
  GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(event->window), grip_of(box).cursor);
  gdk_window_set_cursor(event->window, cursor);
  if (cursor != nullptr) g_object_unref(cursor);
  return FALSE;
}

gboolean on_press(GtkWidget* box, GdkEventButton* event, gpointer window) {
  // Only a single primary press starts a drag; double clicks and other buttons start nothing but
  // are still consumed.
  if (event->type == GDK_BUTTON_PRESS && event->button == GDK_BUTTON_PRIMARY) {
    gtk_window_begin_resize_drag(GTK_WINDOW(window), grip_of(box).edge, static_cast<gint>(event->button),
                                 static_cast<gint>(event->x_root), static_cast<gint>(event->y_root), event->time);
  }
  return TRUE;  // a border's presses never reach the page beneath it
}

}  // namespace

// Returns the overlay, which is the container show_resize_edges expects.
GtkWidget* add_with_resize_edges(GtkWindow* window, GtkWidget* content) {
  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay), content);
  for (const Grip& grip : grips) {
    GtkWidget* box = gtk_event_box_new();
    // An input window of its own, above the content, and nothing drawn.
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(box), FALSE);
    gtk_event_box_set_above_child(GTK_EVENT_BOX(box), TRUE);
    gtk_widget_set_halign(box, grip.halign);
    gtk_widget_set_valign(box, grip.valign);
    gtk_widget_set_size_request(box, grip.width, grip.height);
    // The pointer is into the static table, so it outlives every box; grip_of reads it back as
    // const.
    g_object_set_data(G_OBJECT(box), "grip", const_cast<Grip*>(&grip));
    g_signal_connect(box, "enter-notify-event", G_CALLBACK(on_enter), nullptr);
    g_signal_connect(box, "button-press-event", G_CALLBACK(on_press), window);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), box);
    gtk_widget_show(box);
  }
  gtk_container_add(GTK_CONTAINER(window), overlay);
  gtk_widget_show(overlay);
  return overlay;
}

void show_resize_edges(GtkWidget* container, bool shown) {
  // The overlay's main child is the content; every other child is a grip box.
  GtkWidget* content = gtk_bin_get_child(GTK_BIN(container));
  GList* children = gtk_container_get_children(GTK_CONTAINER(container));
  for (GList* child = children; child != nullptr; child = child->next) {
    auto* widget = static_cast<GtkWidget*>(child->data);
    if (widget != content) gtk_widget_set_visible(widget, shown);
  }
  // Frees only the list; its children belong to the container.
  g_list_free(children);
}

}  // namespace pelko::shell::detail
