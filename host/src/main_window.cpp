#include "main_window.hpp"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "bridge.hpp"
#include "command_channel.hpp"
#include "config.hpp"
#include "embedded_files.hpp"
#include "first_paint.hpp"
#include "page_downloads.hpp"
#include "page_policy.hpp"
#include "page_scheme.hpp"
#include "resources.hpp"
#include "startup.hpp"

namespace tulondo {
namespace {

// Shown in place of the page once it was given up on. The window draws it itself: the page's web
// process is what stopped, and a new one only to show this could stop as well.
GtkWidget *stopped_notice() {
  GtkWidget *notice = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  gtk_widget_set_halign(notice, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(notice, GTK_ALIGN_CENTER);
  gtk_widget_set_margin_start(notice, 24);
  gtk_widget_set_margin_end(notice, 24);
  GtkWidget *heading = gtk_label_new(nullptr);
  gtk_label_set_markup(GTK_LABEL(heading),
                       "<span size=\"x-large\" weight=\"bold\">Tulondo stopped</span>");
  gtk_label_set_xalign(GTK_LABEL(heading), 0);
  gtk_container_add(GTK_CONTAINER(notice), heading);
  for (const char *text :
       {"The page stopped working and could not be started again. Everything you wrote was "
        "stored as you wrote it.",
        "Close this window and open Tulondo again."}) {
    GtkWidget *paragraph = gtk_label_new(text);
    gtk_label_set_line_wrap(GTK_LABEL(paragraph), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(paragraph), 56);
    gtk_label_set_xalign(GTK_LABEL(paragraph), 0);
    gtk_container_add(GTK_CONTAINER(notice), paragraph);
  }
  return notice;
}

// What WebKit logs as a fatal error when a process it started ended before sending its process
// id over the socket it was given (killed, or crashed while loading): WebKit cannot go on with
// that launch.
bool is_failed_launch(std::string_view message) {
  return message.starts_with("readPIDFromPeer:") ||
         message == "Failed to read pid from child process";
}

// The caller owns the returned reference. The context holds the data manager itself, so the local
// handle may let go of it on return.
WebKitWebContext *make_context(const ShellOptions &options) {
  // Local storage persists per user, apart from any browser's profile.
  const std::string data_dir = std::string(g_get_user_data_dir()) + "/tulondo";
  const std::string cache_dir = std::string(g_get_user_cache_dir()) + "/tulondo";
  GObjectPtr<WebKitWebsiteDataManager> data_manager(webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr));
  WebKitWebContext *context = webkit_web_context_new_with_website_data_manager(data_manager.get());
  if (context == nullptr)
    fail_startup("the web view's context could not be created");
  register_page_scheme(context);
  if (options.automation)
    webkit_web_context_set_automation_allowed(context, TRUE);
  return context;
}

WebKitUserContentManager *make_content(SignalConnections &connections, GApplication *application) {
  WebKitUserContentManager *content = webkit_user_content_manager_new();
  if (!open_command_channel(connections, content, application))
    fail_startup("the command bridge could not be registered");
  const std::string own_pages = std::string(config::origin) + "/*";
  const char *allow_list[] = {own_pages.c_str(), nullptr};
  WebKitUserScript *bridge =
      webkit_user_script_new(bridge_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(content, bridge);
  webkit_user_script_unref(bridge);
  return content;
}

// The view comes back with a floating reference, which the caller has to sink. The context, the
// content manager and the automation flag can be given only at construction, hence g_object_new
// with properties rather than setters afterwards.
WebKitWebView *make_view(const ShellOptions &options, WebKitWebContext *context,
                         WebKitUserContentManager *content) {
  WebKitSettings *settings = webkit_settings_new_with_settings(
      "enable-developer-extras", FALSE, "enable-webaudio", TRUE, "enable-webgl", TRUE,
      "javascript-can-access-clipboard", TRUE, "enable-back-forward-navigation-gestures", FALSE,
      nullptr);
  auto *view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, "settings",
      settings, "is-controlled-by-automation", options.automation ? TRUE : FALSE, nullptr));
  g_object_unref(settings);
  if (view == nullptr)
    fail_startup("the web view could not be created");
  return view;
}

// A WebDriver session that asks for a web view gets the one already in the window, so tests drive
// the same view a user would see.
WebKitWebView *automation_web_view(WebKitAutomationSession *, gpointer view) {
  return WEBKIT_WEB_VIEW(view);
}

void automation_started(WebKitWebContext *, WebKitAutomationSession *session, gpointer view) {
  WebKitApplicationInfo *info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(config::product_name).c_str());
  webkit_application_info_set_version(info, config::version_major, config::version_minor,
                                      config::version_micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // Tied to the view: once it is gone, the session is handed nothing.
  g_signal_connect_object(session, "create-web-view", G_CALLBACK(automation_web_view), view,
                          G_CONNECT_DEFAULT);
}

// The launcher's icon when it is installed, else the page's own icon from the executable, so the
// window has its icon when run from a build folder too.
void set_window_icon(GtkWindow *window) {
  const std::string icon_name(config::application_id);
  if (gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), icon_name.c_str())) {
    gtk_window_set_icon_name(window, icon_name.c_str());
    return;
  }
  const auto *file = find_embedded_file(embedded::files, "/icon-192.png");
  const auto png = file ? decompress(*file) : std::nullopt;
  if (!png)
    return;
  GdkPixbufLoader *loader = gdk_pixbuf_loader_new();
  bool read = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar *>(png->data()),
                                      png->size(), nullptr);
  // The close stands first so that it runs even after a failed write: a loader has to be closed
  // before its last reference goes. The icon counts as read only if both steps succeeded.
  read = gdk_pixbuf_loader_close(loader, nullptr) && read;
  // The loader owns this pixbuf, and the window takes its own reference, so the loader can be
  // released right after.
  if (GdkPixbuf *icon = read ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr)
    gtk_window_set_icon(window, icon);
  g_object_unref(loader);
}

} // namespace

MainWindow::MainWindow(GtkApplication *application, const ShellOptions &options,
                       std::function<void()> closed)
    : options_(options), closed_(std::move(closed)) {
  GObjectPtr<WebKitWebContext> context(make_context(options_));
  GObjectPtr<WebKitUserContentManager> content(
      make_content(connections_, G_APPLICATION(application)));
  view_.reset(
      WEBKIT_WEB_VIEW(g_object_ref_sink(make_view(options_, context.get(), content.get()))));
  handle_page_downloads(connections_, context.get());
  if (options_.automation) {
    connections_.connect(context.get(), "automation-started", G_CALLBACK(automation_started),
                         view_.get());
  }
  guard_page(connections_, view_.get());
  connections_.connect(view_.get(), "web-process-terminated", G_CALLBACK(web_process_ended), this);
  connections_.connect(view_.get(), "load-failed", G_CALLBACK(load_failed), this);
  connections_.connect(view_.get(), "load-changed", G_CALLBACK(load_changed), this);
  // The web view asks to close when an automation session ends: the window closes with it.
  connections_.connect(view_.get(), "close", G_CALLBACK(view_closed), this);

  window_.reset(GTK_WIDGET(g_object_ref(gtk_application_window_new(application))));
  GtkWindow *window = GTK_WINDOW(window_.get());
  gtk_widget_set_name(window_.get(), std::string(config::window_label).c_str());
  gtk_window_set_role(window, std::string(config::window_label).c_str());
  gtk_window_set_title(window, std::string(config::window_title).c_str());
  set_window_icon(window);
  gtk_window_set_default_size(window, config::initial_width, config::initial_height);
  GdkGeometry minimum{};
  minimum.min_width = config::minimum_width;
  minimum.min_height = config::minimum_height;
  gtk_window_set_geometry_hints(window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view_.get()));
  connections_.connect(window_.get(), "destroy", G_CALLBACK(destroyed), this);
  connections_.connect(window_.get(), "window-state-event", G_CALLBACK(state_changed), this);

  webkit_web_view_load_uri(view_.get(), std::string(config::page_uri).c_str());
  gtk_widget_show_all(window_.get());
  gtk_widget_grab_focus(GTK_WIDGET(view_.get()));
}

// The handlers go before the window is destroyed; otherwise its "destroy" signal would call back
// into an object already being deleted and notify the owner a second time. When the deletion began
// in destroyed, the flag is set and the window is left alone.
MainWindow::~MainWindow() {
  reload_timer_.cancel();
  connections_.disconnect_all();
  if (!window_destroyed_)
    gtk_widget_destroy(window_.get());
}

void MainWindow::present() {
  gtk_window_present(GTK_WINDOW(window_.get()));
}

// Destroying the window emits "destroy", which runs destroyed and through it the owner's callback,
// so this object may be gone when the call returns. Callers must not touch it afterwards.
void MainWindow::close() {
  if (!window_destroyed_)
    gtk_widget_destroy(window_.get());
}

gboolean MainWindow::state_changed(GtkWidget *, GdkEventWindowState *event, gpointer) {
  // A window put away may not be seen again before the session ends: what was typed goes to
  // the disk now.
  if ((event->changed_mask & event->new_window_state &
       (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_WITHDRAWN)) != 0)
    sync_documents();
  return FALSE;
}

void MainWindow::destroyed(GtkWidget *, gpointer self) {
  sync_documents();
  auto &window = *static_cast<MainWindow *>(self);
  window.window_destroyed_ = true;
  // The owner destroys this object here: nothing of it is touched after the call.
  const auto closed = std::move(window.closed_);
  closed();
}

void MainWindow::view_closed(WebKitWebView *, gpointer self) {
  static_cast<MainWindow *>(self)->close();
}

// WebKit reports a failed load as finished too, but only after "load-failed", so load_failed still
// sees loaded_ unset when the first load goes wrong.
void MainWindow::load_changed(WebKitWebView *view, WebKitLoadEvent event, gpointer self) {
  auto &window = *static_cast<MainWindow *>(self);
  if (event != WEBKIT_LOAD_FINISHED)
    return;
  if (window.options_.report_loads) {
    const char *uri = webkit_web_view_get_uri(view);
    std::printf("page-loaded %s\n", uri != nullptr ? uri : "");
    std::fflush(stdout);
  }
  if (window.loaded_)
    return;
  // The flag stays set across reloads: the first paint is reported once, and from here on an ended
  // web process leads to a reload instead of a startup failure.
  window.loaded_ = true;
  if (window.options_.report_first_paint)
    report_first_paint(view);
}

gboolean MainWindow::load_failed(WebKitWebView *, WebKitLoadEvent, gchar *uri, GError *error,
                                 gpointer self) {
  const auto &window = *static_cast<MainWindow *>(self);
  // Only the page's own first load is fatal. A failure at another address, or after the page has
  // once loaded, is left to WebKit.
  if (!window.loaded_ && uri != nullptr && std::string_view(uri) == config::page_uri) {
    fail_startup(std::string("the page did not load: ") +
                 (error ? error->message : "unknown error"));
  }
  // FALSE lets WebKit go on with its default handling, which shows its error page.
  return FALSE;
}

void MainWindow::web_process_ended(WebKitWebView *, WebKitWebProcessTerminationReason reason,
                                   gpointer self) {
  auto &window = *static_cast<MainWindow *>(self);
  const char *why = reason == WEBKIT_WEB_PROCESS_CRASHED ? "the web view's process crashed"
                    : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                        ? "the web view's process ran out of memory"
                        : "the web view's process was ended";
  if (!window.loaded_)
    fail_startup(why);
  if (window.reload_timer_.active() || window.stopped_)
    return; // a reload is on its way, or the page was given up on
  // Later the page is simply loaded again: everything it keeps was stored as it changed.
  const auto pause = window.reloads_.after_end(ReloadPolicy::Clock::now());
  if (!pause) {
    window.stop();
    return;
  }
  window.reload_timer_.set(g_timeout_add(static_cast<guint>(pause->count()), reload, self));
}

void MainWindow::stop() {
  stopped_ = true;
  reload_timer_.cancel();
  // The view leaves the window but lives on with this object (view_), so it is not torn down
  // while WebKit may still be using it.
  GtkContainer *window = GTK_CONTAINER(window_.get());
  gtk_container_remove(window, GTK_WIDGET(view_.get()));
  GtkWidget *notice = stopped_notice();
  gtk_container_add(window, notice);
  gtk_widget_show_all(notice);
  if (options_.report_loads) {
    std::printf("page-stopped\n");
    std::fflush(stdout);
  }
}

void MainWindow::launch_failed(const gchar *domain, GLogLevelFlags level, const gchar *message,
                               gpointer self) {
  // WebKit launches its processes from the main loop; only there can the window be shown.
  if (message == nullptr || !is_failed_launch(message) ||
      !g_main_context_is_owner(g_main_context_default())) {
    // Any other error ends the process as GLib always does, once this returns.
    g_log_default_handler(domain, level, message, nullptr);
    return;
  }
  auto &window = *static_cast<MainWindow *>(self);
  const std::string why =
      std::string("the web view's process ended as it started (") + message + ")";
  if (!window.loaded_)
    fail_startup(why);
  std::fprintf(stderr, "%.*s: %s; the page is not started again\n",
               static_cast<int>(config::product_name.size()), config::product_name.data(),
               why.c_str());
  std::fflush(stderr);
  // An error never returns: GLib ends the process if this handler does. WebKit was in the middle
  // of the launch, so its call is never resumed; instead the process goes on here, in a main loop
  // of its own, showing that the page stopped until the window is closed, and then ends as after
  // any close. What the page stored is with the network process, which writes local storage out
  // when this process goes. The page is not loaded again, so no web process is started in here
  // (an error raised in here would end the process: GLib handles it without this handler).
  if (!window.stopped_)
    window.stop();
  GMainLoop *loop = g_main_loop_new(nullptr, FALSE);
  g_signal_connect_swapped(window.window_.get(), "destroy", G_CALLBACK(g_main_loop_quit), loop);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  std::exit(0);
}

gboolean MainWindow::reload(gpointer self) {
  auto &window = *static_cast<MainWindow *>(self);
  // The timer has to read as inactive before the page loads again, or web_process_ended would take
  // the next end for one whose reload is already waiting and do nothing.
  window.reload_timer_.ended();
  webkit_web_view_load_uri(window.view_.get(), std::string(config::page_uri).c_str());
  return G_SOURCE_REMOVE;
}

} // namespace tulondo
