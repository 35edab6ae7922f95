// The yardstick for the host's start-up: the least a WebKitGTK application does to show a page.
// One window of the host's size with one web view loading about:blank; prints "first-paint" and
// the time of its first frame after the load, as the host does (TULONDO_REPORT_FIRST_PAINT).

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

namespace {

void painted(GObject *view, GAsyncResult *result, gpointer) {
  GError *error = nullptr;
  JSCValue *value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  std::printf("first-paint %.1f\n", value ? jsc_value_to_double(value) : 0.0);
  std::fflush(stdout);
  if (value)
    g_object_unref(value);
  if (error)
    g_error_free(error);
}

void load_changed(WebKitWebView *view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED)
    return;
  // The same measure as the host's: a blank page has no contentful paint.
  const char *after_paint = R"js(
    return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => {
      const contentful = performance.getEntriesByName("first-contentful-paint")[0];
      const at = contentful ? Math.min(contentful.startTime, performance.now()) : performance.now();
      done(performance.timeOrigin + at);
    })));)js";
  webkit_web_view_call_async_javascript_function(view, after_paint, -1, nullptr, nullptr, nullptr,
                                                 nullptr, painted, nullptr);
}

} // namespace

int main(int argc, char **argv) {
  if (!gtk_init_check(&argc, &argv))
    return 101;
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 840);
  GtkWidget *view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(load_changed), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
