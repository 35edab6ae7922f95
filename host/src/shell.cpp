#include "shell.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge.hpp"
#include "config.hpp"
#include "embedded_files.hpp"
#include "resources.hpp"
#include "save_download.hpp"

namespace tulondo {
namespace {

template <typename T> struct GObjectUnref {
  void operator()(T *object) const { g_object_unref(object); }
};
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectUnref<T>>;

[[noreturn]] void fail_startup(std::string_view reason) {
  std::fprintf(stderr, "%.*s could not start: %.*s\n",
               static_cast<int>(config::product_name.size()), config::product_name.data(),
               static_cast<int>(reason.size()), reason.data());
  std::exit(config::startup_failure_status);
}

// The desktop's Downloads folder (XDG_DOWNLOAD_DIR in user-dirs.dirs), or nullopt when it names
// none. GLib reads the file once per process.
std::optional<std::filesystem::path> downloads_folder() {
  const char *folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (folder == nullptr || *folder == '\0')
    return std::nullopt;
  return std::filesystem::path(folder);
}

bool is_own_uri(std::string_view uri) {
  const std::string prefix = std::string(config::origin) + "/";
  return uri.starts_with(prefix) || uri == config::origin;
}

// ---- serving the page -------------------------------------------------------------------------

void finish_request(WebKitURISchemeRequest *request, guint status, std::string_view reason,
                    std::string_view content_type, std::string body) {
  auto *owned = new std::string(std::move(body));
  GBytes *bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer data) { delete static_cast<std::string *>(data); },
      owned);
  const auto size = static_cast<gint64>(g_bytes_get_size(bytes));
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);

  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), status, std::string(reason).c_str());
  webkit_uri_scheme_response_set_content_type(response.get(), std::string(content_type).c_str());

  static const std::string policy = content_security_policy(embedded::script_digests);
  SoupMessageHeaders *headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", std::string(content_type).c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers); // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void serve_page_file(WebKitURISchemeRequest *request, gpointer) {
  const char *uri = webkit_uri_scheme_request_get_uri(request);
  const char *path = webkit_uri_scheme_request_get_path(request);
  const char *method = webkit_uri_scheme_request_get_http_method(request);
  if (method != nullptr && std::strcmp(method, "GET") != 0 && std::strcmp(method, "HEAD") != 0) {
    finish_request(request, 405, "Method Not Allowed", "text/plain; charset=utf-8",
                   "method not allowed\n");
    return;
  }
  const embedded::EmbeddedFile *file = uri != nullptr && is_own_uri(uri)
                                           ? find_embedded_file(embedded::files, path ? path : "")
                                           : nullptr;
  if (file == nullptr) {
    finish_request(request, 404, "Not Found", "text/plain; charset=utf-8", "not found\n");
    return;
  }
  auto body = decompress(*file);
  if (!body) {
    finish_request(request, 500, "Internal Server Error", "text/plain; charset=utf-8",
                   "damaged page file\n");
    return;
  }
  finish_request(request, 200, "OK", file->content_type, std::move(*body));
}

// ---- what the page may open -------------------------------------------------------------------

gboolean decide_policy(WebKitWebView *, WebKitPolicyDecision *decision,
                       WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
    return FALSE; // WebKit shows or downloads
  auto *navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction *action =
      webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char *uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string_view target = uri != nullptr ? uri : "";
  // There is one window: a request for another one is refused whatever it shows.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // In-memory documents (blob:, data:) are what the page's download links point at; shown in
  // the one window they would replace the application, so they are always saved instead.
  if (target.starts_with("blob:") || target.starts_with("data:")) {
    webkit_policy_decision_download(decision);
  } else if (is_own_uri(target) || target == "about:blank" || target == "about:srcdoc") {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

gboolean decide_permission(WebKitWebView *, WebKitPermissionRequest *request, gpointer) {
  // Copy and paste are part of writing; nothing else (location, camera, notifications) is.
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

// ---- downloads the page starts itself ---------------------------------------------------------

gboolean decide_download_destination(WebKitDownload *download, gchar *suggested_name, gpointer) {
  // The name is reserved exactly as a save would be: an empty file created new, numbered when
  // taken. The download then fills that file, so it never replaces anything else.
  const auto reserved = save_download(downloads_folder(), suggested_name ? suggested_name : "", {});
  if (!reserved.ok) {
    webkit_download_cancel(download);
    return TRUE;
  }
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, reserved.text.c_str());
  g_object_set_data_full(G_OBJECT(download), "tulondo-reserved", g_strdup(reserved.text.c_str()),
                         g_free);
  return TRUE;
}

void download_failed(WebKitDownload *download, GError *, gpointer) {
  // A download that failed before writing anything leaves no empty reserved file behind.
  const auto *reserved =
      static_cast<const char *>(g_object_get_data(G_OBJECT(download), "tulondo-reserved"));
  if (reserved == nullptr)
    return;
  std::error_code error;
  if (std::filesystem::file_size(reserved, error) == 0 && !error) {
    std::filesystem::remove(reserved, error);
  }
}

void download_started(WebKitWebContext *, WebKitDownload *download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(decide_download_destination),
                   nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(download_failed), nullptr);
}

// ---- the command bridge -----------------------------------------------------------------------

gboolean command_received(WebKitUserContentManager *, JSCValue *message,
                          WebKitScriptMessageReply *reply, gpointer) {
  const CommandAnswer answer = answer_command(message, downloads_folder);
  if (answer.ok) {
    GObjectPtr<JSCValue> text(
        jsc_value_new_string(jsc_value_get_context(message), utf8_lossy(answer.text).c_str()));
    webkit_script_message_reply_return_value(reply, text.get());
  } else {
    webkit_script_message_reply_return_error_message(reply, utf8_lossy(answer.text).c_str());
  }
  return TRUE;
}

// ---- start-up ---------------------------------------------------------------------------------

struct Shell {
  ShellOptions options;
  GtkWidget *window = nullptr;
  WebKitWebView *view = nullptr;
  bool loaded = false;
};

void web_process_ended(WebKitWebView *view, WebKitWebProcessTerminationReason reason,
                       gpointer data) {
  auto *shell = static_cast<Shell *>(data);
  const char *why = reason == WEBKIT_WEB_PROCESS_CRASHED ? "the web view's process crashed"
                    : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                        ? "the web view's process ran out of memory"
                        : "the web view's process was ended";
  if (!shell->loaded)
    fail_startup(why);
  // Later the page is simply loaded again: everything it keeps was stored as it changed.
  webkit_web_view_load_uri(view, std::string(config::page_uri).c_str());
}

gboolean page_load_failed(WebKitWebView *, WebKitLoadEvent, gchar *uri, GError *error,
                          gpointer data) {
  auto *shell = static_cast<Shell *>(data);
  if (!shell->loaded && uri != nullptr && std::string_view(uri) == config::page_uri) {
    fail_startup(std::string("the page did not load: ") +
                 (error ? error->message : "unknown error"));
  }
  return FALSE;
}

void report_painted(GObject *view, GAsyncResult *result, gpointer) {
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

void load_changed(WebKitWebView *view, WebKitLoadEvent event, gpointer data) {
  auto *shell = static_cast<Shell *>(data);
  if (event != WEBKIT_LOAD_FINISHED || shell->loaded)
    return;
  shell->loaded = true;
  if (shell->options.report_first_paint) {
    // The moment of the first frame with the page's content (the first contentful paint), or,
    // for a page without any, of the first frame after the load; as milliseconds since the epoch.
    constexpr std::string_view after_paint = R"js(
      return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => {
        const contentful = performance.getEntriesByName("first-contentful-paint")[0];
        const at = contentful ? Math.min(contentful.startTime, performance.now()) : performance.now();
        done(performance.timeOrigin + at);
      })));)js";
    webkit_web_view_call_async_javascript_function(
        view, after_paint.data(), static_cast<gssize>(after_paint.size()), nullptr, nullptr,
        nullptr, nullptr, report_painted, nullptr);
  }
}

WebKitWebView *automation_web_view(WebKitAutomationSession *, gpointer data) {
  return static_cast<Shell *>(data)->view;
}

void automation_started(WebKitWebContext *, WebKitAutomationSession *session, gpointer data) {
  WebKitApplicationInfo *info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(config::product_name).c_str());
  webkit_application_info_set_version(info, config::version_major, config::version_minor,
                                      config::version_micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(automation_web_view), data);
}

WebKitWebContext *make_context(Shell &shell) {
  // Local storage persists per user, apart from any browser's profile.
  const std::string data_dir = std::string(g_get_user_data_dir()) + "/tulondo";
  const std::string cache_dir = std::string(g_get_user_cache_dir()) + "/tulondo";
  GObjectPtr<WebKitWebsiteDataManager> data_manager(webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr));
  WebKitWebContext *context = webkit_web_context_new_with_website_data_manager(data_manager.get());
  if (context == nullptr)
    fail_startup("the web view's context could not be created");

  const std::string scheme(config::scheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_page_file, nullptr,
                                         nullptr);
  // A secure, CORS-enabled scheme: module scripts, fetch and local storage treat the page like one
  // served over HTTPS. (WebKit keeps service workers to HTTP and HTTPS, so inside the host the
  // page runs without its offline-cache worker; its files are in the executable anyway.)
  WebKitSecurityManager *security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

  g_signal_connect(context, "download-started", G_CALLBACK(download_started), nullptr);
  if (shell.options.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(automation_started), &shell);
  }
  return context;
}

WebKitWebView *make_view(Shell &shell, WebKitWebContext *context) {
  GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  const std::string channel(config::message_channel);
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(
          content.get(), channel.c_str(), nullptr)) {
    fail_startup("the command bridge could not be registered");
  }
  g_signal_connect(content.get(), ("script-message-with-reply-received::" + channel).c_str(),
                   G_CALLBACK(command_received), nullptr);
  const std::string own_pages = std::string(config::origin) + "/*";
  const char *allow_list[] = {own_pages.c_str(), nullptr};
  WebKitUserScript *bridge =
      webkit_user_script_new(bridge_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(content.get(), bridge);
  webkit_user_script_unref(bridge);

  WebKitSettings *settings = webkit_settings_new_with_settings(
      "enable-developer-extras", FALSE, "enable-webaudio", TRUE, "enable-webgl", TRUE,
      "javascript-can-access-clipboard", TRUE, "enable-back-forward-navigation-gestures", FALSE,
      nullptr);
  auto *view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content.get(), "settings",
                                            settings, "is-controlled-by-automation",
                                            shell.options.automation ? TRUE : FALSE, nullptr));
  g_object_unref(settings);
  if (view == nullptr)
    fail_startup("the web view could not be created");

  g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy), nullptr);
  g_signal_connect(view, "permission-request", G_CALLBACK(decide_permission), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(web_process_ended), &shell);
  g_signal_connect(view, "load-failed", G_CALLBACK(page_load_failed), &shell);
  g_signal_connect(view, "load-changed", G_CALLBACK(load_changed), &shell);
  return view;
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
  const char *report = g_getenv("TULONDO_REPORT_FIRST_PAINT");
  options.report_first_paint = report != nullptr && std::string_view(report) == "1";
  return options;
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
  read = gdk_pixbuf_loader_close(loader, nullptr) && read;
  if (GdkPixbuf *icon = read ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr)
    gtk_window_set_icon(window, icon);
  g_object_unref(loader);
}

// Builds the window on the first activation; a later one (the launcher used again while the
// application runs) brings the same window forward: two windows would each write their own copy
// of the documents into the one local storage.
void activate(GtkApplication *application, gpointer data) {
  auto &shell = *static_cast<Shell *>(data);
  if (shell.window != nullptr) {
    gtk_window_present(GTK_WINDOW(shell.window));
    return;
  }
  WebKitWebContext *context = make_context(shell);
  shell.view = make_view(shell, context);
  g_object_unref(context); // the view holds it

  shell.window = gtk_application_window_new(application);
  GtkWindow *window = GTK_WINDOW(shell.window);
  gtk_widget_set_name(shell.window, std::string(config::window_label).c_str());
  gtk_window_set_role(window, std::string(config::window_label).c_str());
  gtk_window_set_title(window, std::string(config::window_title).c_str());
  set_window_icon(window);
  gtk_window_set_default_size(window, config::initial_width, config::initial_height);
  GdkGeometry minimum{};
  minimum.min_width = config::minimum_width;
  minimum.min_height = config::minimum_height;
  gtk_window_set_geometry_hints(window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(shell.view));
  // The web view asks to close when an automation session ends: the application ends with it.
  g_signal_connect_swapped(shell.view, "close", G_CALLBACK(gtk_widget_destroy), shell.window);
  // Asked to end by the session or a terminal, the window is closed as if by the user, so the
  // web view finishes writing local storage before the process goes.
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    g_unix_signal_add(
        signal_number,
        [](gpointer window) -> gboolean {
          gtk_widget_destroy(GTK_WIDGET(window));
          return G_SOURCE_REMOVE;
        },
        shell.window);
  }

  webkit_web_view_load_uri(shell.view, std::string(config::page_uri).c_str());
  gtk_widget_show_all(shell.window);
  gtk_widget_grab_focus(GTK_WIDGET(shell.view));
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

  static Shell shell;
  shell.options = *options;
  // Automation sessions each want a process of their own, beside any instance the user runs.
  GtkApplication *application = gtk_application_new(
      application_id.c_str(),
      options->automation ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(application, "activate", G_CALLBACK(activate), &shell);
  const int status = g_application_run(G_APPLICATION(application), 1, argv);
  g_object_unref(application);
  return status;
}

} // namespace tulondo
