// tulondo-ibus: the Mandombe input method, started by ibus-daemon from the component file.
#include <ibus.h>
#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "engine.hpp"
#include "gobject.hpp"

namespace {

constexpr const char *kBusName = "org.freedesktop.IBus.Tulondo";

constexpr const char *kUsage =
    "Usage: tulondo-ibus --ibus\n"
    "The Mandombe input method. ibus-daemon starts it from its component file\n"
    "(tulondo.xml); it is not meant to be run by hand.\n";

// Keeps the source installed after the signal, so the g_source_remove calls at the end of main
// still find their ids.
gboolean quit_on_signal(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop *>(loop));
  return G_SOURCE_CONTINUE;
}

void quit_on_disconnect(IBusBus *, gpointer loop) { g_main_loop_quit(static_cast<GMainLoop *>(loop)); }

// Turns the floating reference of a new IBus object into an owned one before the smart pointer
// takes it; g_object_ref_sink answers an untyped pointer, hence the cast.
template <typename T> tulondo::GObjectPtr<T> sunk(T *object) {
  return tulondo::GObjectPtr<T>(static_cast<T *>(g_object_ref_sink(object)));
}

} // namespace

int main(int argc, char **argv) {
  bool by_daemon = false;
  // Options act in the order given: --ibus --help prints the usage and answers 0, while an unknown
  // option before --help answers 2.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--ibus") == 0) {
      by_daemon = true;
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      std::fprintf(stderr, "tulondo-ibus: unknown option %s\n%s", argv[i], kUsage);
      return 2;
    }
  }
  if (!by_daemon) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  ibus_init();
  tulondo::ime::load_engine_settings();
  auto bus = sunk(ibus_bus_new());
  if (!ibus_bus_is_connected(bus.get())) {
    std::fputs("tulondo-ibus: cannot reach ibus-daemon\n", stderr);
    return 1;
  }
  GMainLoop *loop = g_main_loop_new(nullptr, FALSE);
  // A daemon that goes away (logout, restart, crash) ends the engine normally: there is
  // nothing left to type into.
  g_signal_connect(bus.get(), "disconnected", G_CALLBACK(quit_on_disconnect), loop);
  // GLib runs these callbacks from the main loop, not inside the signal handler, so they may call
  // GLib functions.
  const guint term = g_unix_signal_add(SIGTERM, quit_on_signal, loop);
  const guint hangup = g_unix_signal_add(SIGHUP, quit_on_signal, loop);
  const guint interrupt = g_unix_signal_add(SIGINT, quit_on_signal, loop);

  auto factory = sunk(ibus_factory_new(ibus_bus_get_connection(bus.get())));
  for (const char *name : tulondo::ime::kLatinEngines)
    ibus_factory_add_engine(factory.get(), name, tulondo::ime::engine_type());
  for (const char *name : tulondo::ime::kBasaEngines)
    ibus_factory_add_engine(factory.get(), name, tulondo::ime::engine_type());
  // The name is requested only after the engines are added, because the daemon may ask the factory
  // for one as soon as the name appears.
  ibus_bus_request_name(bus.get(), kBusName, 0);

  g_main_loop_run(loop);

  // The signal sources hold a plain pointer to the loop, so they go before its last reference
  // does.
  g_source_remove(term);
  g_source_remove(hangup);
  g_source_remove(interrupt);
  g_main_loop_unref(loop);
  return 0;
}
