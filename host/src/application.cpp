// The application: options, the one instance per user, and the owner of its window.

#include <gtk/gtk.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "application.hpp"
#include "config.hpp"
#include "main_window.hpp"
#include "startup.hpp"

namespace tulondo {
namespace {

struct Application {
  ShellOptions options;
  std::unique_ptr<MainWindow> window; // while the window is open
};

// Options from what is left of the command line; nullopt with `error` set for an unknown one.
std::optional<ShellOptions> parse_options(int argc, char **argv, std::string &error) {
  ShellOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--automation") {
      options.automation = true;
    } else {
      error = "unknown option: " + std::string(argument);
      return std::nullopt;
    }
  }
  const char *report = g_getenv("TULONDO_REPORT_FIRST_PAINT");
  options.report_first_paint = report != nullptr && std::string_view(report) == "1";
  return options;
}

// Builds the window on the first activation; a later one (the launcher used again while the
// application runs) brings the same window forward: two windows would each write their own copy
// of the documents into the one local storage.
void activate(GtkApplication *gtk_application, gpointer data) {
  auto &application = *static_cast<Application *>(data);
  if (application.window) {
    application.window->present();
    return;
  }
  application.window = std::make_unique<MainWindow>(gtk_application, application.options,
                                                    [&application] { application.window.reset(); });
}

} // namespace

int run_shell(int argc, char **argv) {
  const std::string application_id(config::application_id);
  g_set_prgname(application_id.c_str());
  g_set_application_name(std::string(config::product_name).c_str());
  // GTK takes its own options (--display, …) out of the command line; ours remain.
  if (!gtk_init_check(&argc, &argv)) {
    const char *display = gdk_get_display_arg_name();
    fail_startup(std::string("no display could be opened (") +
                 (display ? std::string("display ") + display : "no display is set") + ")");
  }
  std::string error;
  const auto options = parse_options(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "tulondo: %s\nusage: tulondo [--automation]\n", error.c_str());
    return 2;
  }

  Application application{*options, nullptr};
  // Automation sessions each want a process of their own, beside any instance the user runs.
  GtkApplication *gtk_application = gtk_application_new(
      application_id.c_str(),
      options->automation ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS);
  const gulong activated =
      g_signal_connect(gtk_application, "activate", G_CALLBACK(activate), &application);
  const int status = g_application_run(G_APPLICATION(gtk_application), 1, argv);
  g_signal_handler_disconnect(gtk_application, activated);
  application.window.reset();
  g_object_unref(gtk_application);
  return status;
}

} // namespace tulondo
