// The first-paint report of the host and of the benchmark's blank window.
#include "first_paint.hpp"

#include <cstdio>
#include <string_view>

namespace tulondo {

namespace {

// Runs on the main loop once the script's promise settles. If the call failed there is no value,
// and the line is still printed, with 0.0.
void report_painted(GObject *view, GAsyncResult *result, gpointer) {
  GError *error = nullptr;
  JSCValue *value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  std::printf("first-paint %.1f\n", value ? jsc_value_to_double(value) : 0.0);
  // stdout is fully buffered when it is a pipe, so a waiting reader would otherwise not see the
  // line yet.
  std::fflush(stdout);
  if (value)
    g_object_unref(value);
  if (error)
    g_error_free(error);
}

} // namespace

void report_first_paint(WebKitWebView *view) {
  // A frame callback runs before its frame is painted; the second, nested one therefore runs after
  // the first frame.
  constexpr std::string_view after_paint = R"js(
    return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => {
      const contentful = performance.getEntriesByName("first-contentful-paint")[0];
      const at = contentful ? Math.min(contentful.startTime, performance.now()) : performance.now();
      done(performance.timeOrigin + at);
    })));)js";
  webkit_web_view_call_async_javascript_function(
      view, after_paint.data(), static_cast<gssize>(after_paint.size()), nullptr, nullptr, nullptr,
      nullptr, report_painted, nullptr);
}

} // namespace tulondo
