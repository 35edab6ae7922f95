// A GTK 3 window with one entry, for typing into through the input method under Xvfb. Every
// change of the entry's text is written whole to the file given, for the test to read back.
#include <gtk/gtk.h>

#include <cstdio>

namespace {

const char *g_out = nullptr;

void on_changed(GtkEditable *editable, gpointer) {
  gchar *text = gtk_editable_get_chars(editable, 0, -1);
  if (FILE *f = std::fopen(g_out, "wb")) {
    std::fputs(text, f);
    std::fclose(f);
  }
  g_free(text);
}

} // namespace

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: ime_gtk_entry OUTPUT_FILE\n");
    return 2;
  }
  g_out = argv[1];
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "tulondo-ime-entry");
  gtk_window_set_default_size(GTK_WINDOW(window), 400, 80);
  GtkWidget *entry = gtk_entry_new();
  g_signal_connect(entry, "changed", G_CALLBACK(on_changed), nullptr);
  gtk_container_add(GTK_CONTAINER(window), entry);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_widget_grab_focus(entry);
  gtk_main();
  return 0;
}
