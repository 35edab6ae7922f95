#pragma once
// Owning handles for what GLib hands out: object references, signal connections, main-loop
// sources and log handlers. Each is released exactly once, by its owner's destruction.

#include <glib-object.h>

#include <memory>
#include <utility>
#include <vector>

namespace tulondo {

template <typename T> struct GObjectUnref {
  void operator()(T *object) const { g_object_unref(object); }
};
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectUnref<T>>;

// Signal handlers whose data is an owner that may go before the objects emitting them: every
// handler is disconnected when the set goes, so none runs with its owner gone. Each instance is
// held until then, so disconnecting never touches a freed object.
class SignalConnections {
public:
  SignalConnections() = default;
  ~SignalConnections() { disconnect_all(); }
  SignalConnections(const SignalConnections &) = delete;
  SignalConnections &operator=(const SignalConnections &) = delete;
  SignalConnections(SignalConnections &&) = delete;
  SignalConnections &operator=(SignalConnections &&) = delete;

  void connect(gpointer instance, const char *signal, GCallback handler, gpointer data) {
    const gulong id = g_signal_connect(instance, signal, handler, data);
    connections_.push_back({G_OBJECT(g_object_ref(instance)), id});
  }

  void disconnect_all() {
    for (auto [instance, id] : std::exchange(connections_, {})) {
      g_signal_handler_disconnect(instance, id);
      g_object_unref(instance);
    }
  }

private:
  struct Connection {
    GObject *instance;
    gulong id;
  };
  std::vector<Connection> connections_;
};

// One main-loop source (a timeout, a Unix signal watch), removed when its owner goes.
class Source {
public:
  Source() = default;
  ~Source() { cancel(); }
  Source(const Source &) = delete;
  Source &operator=(const Source &) = delete;
  Source(Source &&) = delete;
  Source &operator=(Source &&) = delete;

  void set(guint id) {
    cancel();
    id_ = id;
  }
  void cancel() {
    if (id_ != 0)
      g_source_remove(std::exchange(id_, 0));
  }
  // Called from the source's callback when it returns G_SOURCE_REMOVE: GLib removes it, and the
  // id, free again, may soon name another source.
  void ended() { id_ = 0; }
  bool active() const { return id_ != 0; }

private:
  guint id_ = 0;
};

// A handler for the messages of one log domain (nullptr: messages logged without a domain) at
// the given levels, removed when its owner goes.
class LogHandler {
public:
  LogHandler(const char *domain, GLogLevelFlags levels, GLogFunc handler, gpointer data)
      : domain_(domain), id_(g_log_set_handler(domain, levels, handler, data)) {}
  ~LogHandler() { g_log_remove_handler(domain_, id_); }
  LogHandler(const LogHandler &) = delete;
  LogHandler &operator=(const LogHandler &) = delete;
  LogHandler(LogHandler &&) = delete;
  LogHandler &operator=(LogHandler &&) = delete;

private:
  const char *domain_;
  guint id_;
};

} // namespace tulondo
