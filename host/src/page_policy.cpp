#include "page_policy.hpp"

#include <string_view>

#include "page_scheme.hpp"

namespace tulondo {
namespace {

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

} // namespace

void guard_page(SignalConnections &connections, WebKitWebView *view) {
  connections.connect(view, "decide-policy", G_CALLBACK(decide_policy), nullptr);
  connections.connect(view, "permission-request", G_CALLBACK(decide_permission), nullptr);
}

} // namespace tulondo
