#pragma once
// The application's fixed configuration.

#include <string_view>

namespace tulondo::config {

inline constexpr std::string_view product_name = "Tulondo";
inline constexpr std::string_view version = "0.8.0";
inline constexpr int version_major = 0, version_minor = 8, version_micro = 0;
inline constexpr std::string_view application_id = "org.tulondo.Tulondo";
inline constexpr std::string_view window_label = "main";
inline constexpr std::string_view window_title = "Tulondo";
inline constexpr int initial_width = 1280, initial_height = 840;
inline constexpr int minimum_width = 360, minimum_height = 560;

// The page is served from a scheme of the host's own; its one origin is tulondo://app.
inline constexpr std::string_view scheme = "tulondo";
inline constexpr std::string_view origin = "tulondo://app";
inline constexpr std::string_view page_uri = "tulondo://app/index.html";

// The script message channel under window.webkit.messageHandlers, and the bridge object the page
// looks for on its window to know that it runs inside the host.
inline constexpr std::string_view message_channel = "tulondo";
inline constexpr std::string_view bridge_name = "__TULONDO_HOST__";
// The window event that tells the page a download it started (a clicked download link) was not
// saved; its detail is {name, error}.
inline constexpr std::string_view download_failed_event = "tulondo:downloadFailed";

// Exit status when the window or the web view cannot be brought up.
inline constexpr int startup_failure_status = 101;

} // namespace tulondo::config
