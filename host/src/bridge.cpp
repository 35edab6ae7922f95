#include "bridge.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "config.hpp"

namespace tulondo {
namespace {

// The bridge keeps the page's calling convention (data as an array of numbers) but, when every
// element is a byte, hands the channel the bytes as one Base64 text: the channel carries an array
// as millions of separate values, and a text as one block. Anything else is passed on untouched,
// so that the host itself refuses it with the reason.
//
// It also takes over the page's download links (an anchor with a download name and an in-memory
// address, clicked): WebKit keeps only the last of several downloads started by one script, and
// the solid-type exports start two at once. Each such download is saved like a save_download
// call, into the Downloads folder under a new name.
constexpr std::string_view bridge_template = R"js((() => {
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers[@CHANNEL@];
  if (!channel || window[@BRIDGE@]) return;
  const base64 = (bytes) => {
    const chunks = [];
    for (let start = 0; start < bytes.length; start += 0x8000) {
      chunks.push(String.fromCharCode.apply(null, bytes.slice(start, start + 0x8000)));
    }
    return { base64: btoa(chunks.join("")) };
  };
  const packed = (data) => {
    if (!Array.isArray(data)) return data;
    for (const value of data) {
      if (!Number.isInteger(value) || value < 0 || value > 255) return data;
    }
    return base64(data);
  };
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || !(event.target instanceof Element)) return;
    const link = event.target.closest("a[download]");
    if (!link || !/^(blob|data):/.test(link.href)) return;
    event.preventDefault();
    const name = link.getAttribute("download") || "";
    fetch(link.href)
      .then((response) => response.arrayBuffer())
      .then((buffer) => channel.postMessage({
        command: "save_download",
        args: { name, data: base64(new Uint8Array(buffer)) },
      }))
      .catch(() => {});
  });
  const text = (error) => (error instanceof Error ? error.message : String(error));
  const invoke = (command, args) => {
    try {
      const message = { command };
      if (args !== null && typeof args === "object" && !Array.isArray(args) && "data" in args) {
        message.args = Object.assign({}, args, { data: packed(args.data) });
      } else {
        message.args = args;
      }
      return channel.postMessage(message).catch((error) => Promise.reject(text(error)));
    } catch (error) {
      return Promise.reject(text(error));
    }
  };
  Object.defineProperty(window, @BRIDGE@, {
    value: Object.freeze({ invoke }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
)js";

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

struct ValueUnref {
  void operator()(JSCValue* value) const { g_object_unref(value); }
};
using ValuePtr = std::unique_ptr<JSCValue, ValueUnref>;

ValuePtr property(JSCValue* object, const char* name) {
  return ValuePtr(jsc_value_object_get_property(object, name));
}

std::string to_string(JSCValue* value) {
  char* text = jsc_value_to_string(value);
  std::string copy = text ? text : "";
  g_free(text);
  return copy;
}

// The bytes of `data`: an array whose every element is an integer from 0 to 255, or the
// bridge's packed form {base64}. Nullopt for anything else.
std::optional<std::vector<std::uint8_t>> bytes_of(JSCValue* data) {
  if (jsc_value_is_object(data) && !jsc_value_is_array(data)) {
    const auto base64 = property(data, "base64");
    if (!jsc_value_is_string(base64.get())) return std::nullopt;
    const std::string text = to_string(base64.get());
    const bool alphabet = text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                 "0123456789+/=") == std::string::npos;
    if (!alphabet || text.size() % 4 != 0) return std::nullopt;
    gsize length = 0;
    guchar* decoded = g_base64_decode(text.c_str(), &length);
    std::vector<std::uint8_t> bytes(decoded, decoded + length);
    g_free(decoded);
    return bytes;
  }
  if (!jsc_value_is_array(data)) return std::nullopt;
  const auto length_value = property(data, "length");
  const double length = jsc_value_to_double(length_value.get());
  std::vector<std::uint8_t> bytes;
  // Reserve no more than a large file needs: a sparse array may claim any length.
  bytes.reserve(static_cast<std::size_t>(std::min(length, double{1 << 26})));
  for (guint i = 0; i < length; ++i) {
    const ValuePtr element(jsc_value_object_get_property_at_index(data, i));
    if (!jsc_value_is_number(element.get())) return std::nullopt;
    const double number = jsc_value_to_double(element.get());
    if (!(number >= 0 && number <= 255) || std::floor(number) != number) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(number));
  }
  return bytes;
}

CommandAnswer run_save_download(JSCValue* args, const DownloadsLookup& downloads) {
  constexpr std::string_view prefix = "invalid arguments for save_download: ";
  if (!jsc_value_is_object(args) || jsc_value_is_array(args)) {
    return CommandAnswer::failure(std::string(prefix) + "expected an object with name and data");
  }
  const auto name = property(args, "name");
  if (!jsc_value_is_string(name.get())) {
    return CommandAnswer::failure(std::string(prefix) + "name must be a text");
  }
  const auto data = property(args, "data");
  auto bytes = bytes_of(data.get());
  if (!bytes) {
    return CommandAnswer::failure(std::string(prefix) +
                                  "data must be an array of integers from 0 to 255");
  }
  return save_download(downloads(), to_string(name.get()), *bytes);
}

}  // namespace

std::string bridge_script() {
  std::string script(bridge_template);
  replace_all(script, "@CHANNEL@", "\"" + std::string(config::message_channel) + "\"");
  replace_all(script, "@BRIDGE@", "\"" + std::string(config::bridge_name) + "\"");
  return script;
}

CommandAnswer answer_command(JSCValue* message, const DownloadsLookup& downloads) {
  if (!jsc_value_is_object(message)) return CommandAnswer::failure("malformed command call");
  const auto command = property(message, "command");
  if (!jsc_value_is_string(command.get())) return CommandAnswer::failure("malformed command call");
  const std::string name = to_string(command.get());
  if (name == "save_download") {
    const auto args = property(message, "args");
    return run_save_download(args.get(), downloads);
  }
  return CommandAnswer::failure("unknown command: " + name);
}

}  // namespace tulondo
