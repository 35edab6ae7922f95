// The application: options, the one instance per user, and the owner of its window.

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "application.hpp"
#include "command_channel.hpp"
#include "config.hpp"
#include "gobject.hpp"
#include "main_window.hpp"
#include "startup.hpp"

namespace tulondo {
namespace {

struct Application {
  ShellOptions options;
  std::unique_ptr<MainWindow> window; // while the window is open
  // Asked to end by the session or a terminal, the application closes its window as the user
  // would. The watches last as long as the application: a second signal while the web view
  // winds down finds no window and does nothing, rather than cutting the wind-down short.
  std::array<Source, 3> quit_signals;
};

gboolean quit_signal(gpointer data) {
  auto &application = *static_cast<Application *>(data);
  if (application.window)
    application.window->close();
  return G_SOURCE_CONTINUE;
}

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
  const auto is_set = [](const char *variable) {
    const char *value = g_getenv(variable);
    return value != nullptr && std::string_view(value) == "1";
  };
  options.report_first_paint = is_set("TULONDO_REPORT_FIRST_PAINT");
  options.report_loads = is_set("TULONDO_REPORT_LOADS");
  return options;
}

// Builds the window on the first activation; a later one (the launcher used again while the
// application runs) brings the same window forward: two windows would each write their own copy
// of the documents into the one local storage.
void activate(GtkApplication *gtk_application, gpointer data) {
  auto &application = *static_cast<Application *>(data);
  if (application.window) {
    application.window->present();
    if (application.options.report_loads) {
      std::printf("window-presented\n");
      std::fflush(stdout);
    }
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

  Application application{*options, nullptr, {}};
  constexpr int quit_signal_numbers[] = {SIGTERM, SIGINT, SIGHUP};
  for (std::size_t i = 0; i < application.quit_signals.size(); ++i)
    application.quit_signals[i].set(
        g_unix_signal_add(quit_signal_numbers[i], quit_signal, &application));
  // Automation sessions each want a process of their own, beside any instance the user runs.
  GtkApplication *gtk_application = gtk_application_new(
      application_id.c_str(),
      options->automation ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS);
  const gulong activated =
      g_signal_connect(gtk_application, "activate", G_CALLBACK(activate), &application);
  const int status = g_application_run(G_APPLICATION(gtk_application), 1, argv);
  g_signal_handler_disconnect(gtk_application, activated);
  application.window.reset();
  close_documents();
  g_object_unref(gtk_application);
  return status;
}

} // namespace tulondo
