// tulondo-icons: the launcher icons of the desktop installation, in the hicolor theme's sizes.
//
//   tulondo-icons --dist DIR --out DIR
//
// They are scaled from the page's own 512 px icon when the page build has one, so the launcher
// and the installed web application look alike; otherwise a plain mark is drawn.

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdk.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr int sizes[] = {32, 48, 64, 128, 256, 512};
constexpr const char *icon_name = "org.tulondo.Tulondo.png";

// A dark rounded square with a light ring and bar: the colours of the page's theme.
GdkPixbuf *draw_mark(int size) {
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t *cr = cairo_create(surface);
  const double s = size, r = s * 0.18;
  cairo_new_sub_path(cr);
  cairo_arc(cr, s - r, r, r, -M_PI / 2, 0);
  cairo_arc(cr, s - r, s - r, r, 0, M_PI / 2);
  cairo_arc(cr, r, s - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0x17 / 255.0, 0x13 / 255.0, 0x0E / 255.0);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0xF4 / 255.0, 0xF1 / 255.0, 0xEB / 255.0);
  cairo_set_line_width(cr, s * 0.08);
  cairo_arc(cr, s * 0.5, s * 0.42, s * 0.2, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_move_to(cr, s * 0.28, s * 0.76);
  cairo_line_to(cr, s * 0.72, s * 0.76);
  cairo_stroke(cr);
  cairo_destroy(cr);
  GdkPixbuf *pixbuf = gdk_pixbuf_get_from_surface(surface, 0, 0, size, size);
  cairo_surface_destroy(surface);
  return pixbuf;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 5 || std::string_view(argv[1]) != "--dist" || std::string_view(argv[3]) != "--out") {
    std::fprintf(stderr, "usage: tulondo-icons --dist DIR --out DIR\n");
    return 2;
  }
  const fs::path source = fs::path(argv[2]) / "icon-512.png";
  const fs::path out = argv[4];

  GdkPixbuf *original = nullptr;
  if (fs::exists(source)) {
    GError *error = nullptr;
    original = gdk_pixbuf_new_from_file(source.c_str(), &error);
    if (original == nullptr) {
      std::fprintf(stderr, "tulondo-icons: %s: %s\n", source.c_str(), error->message);
      g_error_free(error);
      return 1;
    }
  }
  for (const int size : sizes) {
    GdkPixbuf *icon = original ? gdk_pixbuf_scale_simple(original, size, size, GDK_INTERP_HYPER)
                               : draw_mark(size);
    const std::string dimension = std::to_string(size) + "x" + std::to_string(size);
    const fs::path folder = out / dimension / "apps";
    fs::create_directories(folder);
    GError *error = nullptr;
    const bool saved = gdk_pixbuf_save(icon, (folder / icon_name).c_str(), "png", &error, nullptr);
    g_object_unref(icon);
    if (!saved) {
      std::fprintf(stderr, "tulondo-icons: %s\n", error->message);
      g_error_free(error);
      return 1;
    }
  }
  if (original)
    g_object_unref(original);
  return 0;
}
