#include "page_downloads.hpp"

#include <filesystem>
#include <string>

#include "config.hpp"
#include "downloads_folder.hpp"
#include "save_download.hpp"

namespace tulondo {
namespace {

// Keys of what a download carries from one of its signals to the next.
constexpr const char *reserved_key = "tulondo-reserved";
constexpr const char *name_key = "tulondo-name";
constexpr const char *refusal_key = "tulondo-refusal";

const char *data_of(WebKitDownload *download, const char *key) {
  return static_cast<const char *>(g_object_get_data(G_OBJECT(download), key));
}

void keep(WebKitDownload *download, const char *key, std::string_view text) {
  g_object_set_data_full(G_OBJECT(download), key, g_strndup(text.data(), text.size()), g_free);
}

gboolean decide_destination(WebKitDownload *download, gchar *suggested_name, gpointer) {
  keep(download, name_key, suggested_name ? suggested_name : "");
  // The name is reserved exactly as a save would be: an empty file created new, numbered when
  // taken. The download then fills that file, so it never replaces anything else.
  const auto reserved = save_download(downloads_folder(), suggested_name ? suggested_name : "", {});
  if (!reserved.ok) {
    keep(download, refusal_key, reserved.text);
    webkit_download_cancel(download);
    return TRUE;
  }
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, reserved.text.c_str());
  keep(download, reserved_key, reserved.text);
  return TRUE;
}

void download_failed(WebKitDownload *download, GError *error, gpointer) {
  // A download that failed before writing anything leaves no empty reserved file behind.
  if (const char *reserved = data_of(download, reserved_key)) {
    std::error_code ignored;
    if (std::filesystem::file_size(reserved, ignored) == 0 && !ignored)
      std::filesystem::remove(reserved, ignored);
  }
  const char *name = data_of(download, name_key);
  const char *refusal = data_of(download, refusal_key);
  if (WebKitWebView *view = webkit_download_get_web_view(download)) {
    report_download_failure(view, name ? name : "",
                            refusal ? refusal
                            : error ? error->message
                                    : "the download failed");
  }
}

void download_started(WebKitWebContext *, WebKitDownload *download, gpointer) {
  // Connected for the download's whole life, which ends with it: nothing to disconnect.
  g_signal_connect(download, "decide-destination", G_CALLBACK(decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(download_failed), nullptr);
}

} // namespace

void handle_page_downloads(SignalConnections &connections, WebKitWebContext *context) {
  connections.connect(context, "download-started", G_CALLBACK(download_started), nullptr);
}

void report_download_failure(WebKitWebView *view, std::string_view name, std::string_view error) {
  constexpr std::string_view raise =
      "window.dispatchEvent(new CustomEvent(event, { detail: { name, error } }));";
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  const std::string event(config::download_failed_event);
  g_variant_dict_insert(&arguments, "event", "s", event.c_str());
  g_variant_dict_insert(&arguments, "name", "s", utf8_lossy(name).c_str());
  g_variant_dict_insert(&arguments, "error", "s", utf8_lossy(error).c_str());
  webkit_web_view_call_async_javascript_function(
      view, raise.data(), static_cast<gssize>(raise.size()), g_variant_dict_end(&arguments),
      nullptr, nullptr, nullptr, nullptr, nullptr);
}

} // namespace tulondo
