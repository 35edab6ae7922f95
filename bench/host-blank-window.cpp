// The yardstick for the host's start-up: the least a WebKitGTK application does to show a page.
// One window of the host's size with one web view loading about:blank; prints "first-paint" and
// the time of its first frame after the load, through the host's own report
// (TULONDO_REPORT_FIRST_PAINT), so that both are measured alike.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "config.hpp"
#include "first_paint.hpp"

namespace {

void load_changed(WebKitWebView *view, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_FINISHED)
    tulondo::report_first_paint(view);
}

} // namespace

int main(int argc, char **argv) {
  if (!gtk_init_check(&argc, &argv))
    return 101;
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), tulondo::config::initial_width,
                              tulondo::config::initial_height);
  GtkWidget *view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(load_changed), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
