/*
 * Answers requests under the host's scheme with files embedded in the executable.
 * register_page_scheme hands WebKit the callback serve_page_file, which checks the method and the
 * origin, looks the path up, decompresses the entry and passes the bytes on. Success and error
 * alike end in finish_request, so each answer carries the same security headers and each request
 * is finished exactly once.
 */
#include "page_scheme.hpp"

#include <libsoup/soup.h>

#include <cstring>
#include <string>

#include "config.hpp"
#include "embedded_files.hpp"
#include "gobject.hpp"
#include "resources.hpp"

namespace tulondo {
namespace {

void finish_request(WebKitURISchemeRequest *request, guint status, std::string_view reason,
                    std::string_view content_type, std::string body) {
  // GBytes borrows the string's buffer instead of copying it, so the string lives on the heap and
  // is deleted when the last reference to the bytes goes, which may be after this function
  // returns.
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

  // Built once, on the first answer, and reused for all later ones, error answers included.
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
  // A null method is let through as if it were GET.
  if (method != nullptr && std::strcmp(method, "GET") != 0 && std::strcmp(method, "HEAD") != 0) {
    finish_request(request, 405, "Method Not Allowed", "text/plain; charset=utf-8",
                   "method not allowed\n");
    return;
  }
  // Another host under the same scheme gets a 404 here, not the page; a null path counts as empty
  // and is looked up as the index page.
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

} // namespace

bool is_own_uri(std::string_view uri) {
  return uri == config::origin ||
         (uri.starts_with(config::origin) && uri.substr(config::origin.size()).starts_with('/'));
}

void register_page_scheme(WebKitWebContext *context) {
  const std::string scheme(config::scheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_page_file, nullptr,
                                         nullptr);
  // WebKit keeps service workers to HTTP and HTTPS, so inside the host the page runs without its
  // offline-cache worker; its files are in the executable anyway.
  WebKitSecurityManager *security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

} // namespace tulondo
