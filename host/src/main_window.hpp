#pragma once
// The window `main` and its web view: built, shown and torn down in one place.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>

#include "application.hpp"
#include "gobject.hpp"
#include "reload_policy.hpp"

namespace tulondo {

class MainWindow {
public:
  // Builds the window with its web view and starts loading the page. `closed` runs once, when
  // the window is gone, however it was closed; the owner then destroys this object.
  MainWindow(GtkApplication *application, const ShellOptions &options,
             std::function<void()> closed);
  // Disconnects every handler and removes every source that could reach this object, then
  // destroys the window if it is still open.
  ~MainWindow();
  MainWindow(const MainWindow &) = delete;
  MainWindow &operator=(const MainWindow &) = delete;
  MainWindow(MainWindow &&) = delete;
  MainWindow &operator=(MainWindow &&) = delete;

  void present();

  // The one way the window is closed from within the host (a signal, the automation session
  // ending): as if by the user, so the web view finishes writing local storage before the
  // process goes.
  void close();

private:
  static void destroyed(GtkWidget *, gpointer self);
  static gboolean state_changed(GtkWidget *, GdkEventWindowState *event, gpointer);
  static void load_changed(WebKitWebView *, WebKitLoadEvent, gpointer self);
  static gboolean load_failed(WebKitWebView *, WebKitLoadEvent, gchar *uri, GError *, gpointer);
  static void web_process_ended(WebKitWebView *, WebKitWebProcessTerminationReason, gpointer);
  static gboolean reload(gpointer self);
  static void view_closed(WebKitWebView *, gpointer self);
  static void launch_failed(const gchar *domain, GLogLevelFlags level, const gchar *message,
                            gpointer self);
  // Gives the page up: the window says that Tulondo stopped, and nothing is loaded again.
  void stop();

  ShellOptions options_;
  std::function<void()> closed_;
  GObjectPtr<GtkWidget> window_;
  GObjectPtr<WebKitWebView> view_;
  bool window_destroyed_ = false;
  bool loaded_ = false;
  bool stopped_ = false; // the page was given up on; the window says so
  ReloadPolicy reloads_;
  // Declared last, so they go first: nothing reaches this object while it is torn down.
  Source reload_timer_;
  SignalConnections connections_;
  // WebKit ends the process when a web process it starts ends before saying who it is; the window
  // takes that over (see launch_failed).
  LogHandler launch_failures_{
      nullptr,
      static_cast<GLogLevelFlags>(G_LOG_LEVEL_ERROR | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
      launch_failed, this};
};

} // namespace tulondo
