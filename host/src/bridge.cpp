#include "bridge.hpp"

#include <cstdint>
#include <memory>
#include <vector>

#include "byte_array.hpp"
#include "config.hpp"
#include "document_commands.hpp"

namespace tulondo {
namespace {

// The bridge keeps the page's calling convention (data as an array of numbers) but, when every
// element is a byte, hands the channel the bytes as one Base64 text: the channel carries an array
// as millions of separate values, and a text as one block. (A typed array or ArrayBuffer does not
// cross the channel as bytes: it arrives as a plain object, element by element.) A Uint8Array or
// ArrayBuffer is packed the same way, sparing the page the array, and where the web view has
// Uint8Array.prototype.toBase64 the packing is one native step. Anything else is passed on
// untouched, so that the host itself refuses it with the reason.
//
// It also takes over the page's download links (an anchor with a download name and an in-memory
// address, clicked): WebKit keeps only the last of several downloads started by one script, and
// the solid-type exports start two at once. Each such download is saved like a save_download
// call, into the Downloads folder under a new name; one that fails raises @FAILED@ on the window.
constexpr std::string_view bridge_template = R"js((() => {
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers[@CHANNEL@];
  if (!channel || window[@BRIDGE@]) return;
  const text = (error) => (error instanceof Error ? error.message : String(error));
  const base64 = (bytes) => {
    if (typeof bytes.toBase64 === "function") return { base64: bytes.toBase64() };
    const chunks = [];
    for (let start = 0; start < bytes.length; start += 0x8000) {
      chunks.push(String.fromCharCode.apply(null, bytes.subarray(start, start + 0x8000)));
    }
    return { base64: btoa(chunks.join("")) };
  };
  const packed = (data) => {
    if (data instanceof Uint8Array) return base64(data);
    if (data instanceof Uint8ClampedArray || data instanceof ArrayBuffer) {
      return base64(ArrayBuffer.isView(data)
        ? new Uint8Array(data.buffer, data.byteOffset, data.byteLength)
        : new Uint8Array(data));
    }
    if (!Array.isArray(data)) return data;
    const bytes = new Uint8Array(data.length);
    for (let i = 0; i < data.length; i++) {
      const value = data[i];
      if (!Number.isInteger(value) || value < 0 || value > 255) return data;
      bytes[i] = value;
    }
    return base64(bytes);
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
        args: { name, data: packed(buffer) },
      }))
      .catch((error) => window.dispatchEvent(
        new CustomEvent(@FAILED@, { detail: { name, error: text(error) } })));
  });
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

void replace_all(std::string &text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

struct ValueUnref {
  void operator()(JSCValue *value) const { g_object_unref(value); }
};
using ValuePtr = std::unique_ptr<JSCValue, ValueUnref>;

ValuePtr property(JSCValue *object, const char *name) {
  return ValuePtr(jsc_value_object_get_property(object, name));
}

std::string to_string(JSCValue *value) {
  char *text = jsc_value_to_string(value);
  std::string copy = text ? text : "";
  g_free(text);
  return copy;
}

// Whether a text holds a surrogate without its partner, which UTF-8 cannot spell: such a text
// reaches the host as an empty one.
bool has_lone_surrogate(JSCValue *text) {
  // Under the u flag a surrogate pair is one code point, so only a lone half matches the range.
  const ValuePtr test(jsc_context_evaluate(jsc_value_get_context(text),
                                           "(text) => /[\\uD800-\\uDFFF]/u.test(text)", -1));
  const ValuePtr found(jsc_value_function_call(test.get(), JSC_TYPE_VALUE, text, G_TYPE_NONE));
  return found && jsc_value_to_boolean(found.get());
}

// The text as UTF-8 with any NUL in it kept, where a C string would end at the first one.
std::string bytes_of_text(JSCValue *text) {
  GBytes *bytes = jsc_value_to_string_as_bytes(text);
  gsize size = 0;
  const auto *data = static_cast<const char *>(g_bytes_get_data(bytes, &size));
  std::string copy = data != nullptr ? std::string(data, size) : std::string();
  g_bytes_unref(bytes);
  return copy;
}

// The bytes of `data`: an array whose every element is an integer from 0 to 255, or the
// bridge's packed form {base64}. Nullopt for anything else. An array is read through its JSON
// text, one block, rather than element by element; the Base64 text is decoded where JSC put it.
std::optional<std::vector<std::uint8_t>> bytes_of(JSCValue *data) {
  if (jsc_value_is_array(data)) {
    char *json = jsc_value_to_json(data, 0);
    if (json == nullptr)
      return std::nullopt;
    auto bytes = bytes_from_json_array(json);
    g_free(json);
    return bytes;
  }
  if (!jsc_value_is_object(data))
    return std::nullopt;
  const auto base64 = property(data, "base64");
  if (!jsc_value_is_string(base64.get()))
    return std::nullopt;
  char *text = jsc_value_to_string(base64.get());
  auto bytes = text != nullptr ? bytes_from_base64(text) : std::nullopt;
  g_free(text);
  return bytes;
}

CommandCall read_save_download(JSCValue *args) {
  constexpr std::string_view prefix = "invalid arguments for save_download: ";
  const auto refuse = [](std::string text) {
    return CommandCall{std::nullopt, CommandAnswer::failure(std::move(text)), std::nullopt};
  };
  if (!jsc_value_is_object(args) || jsc_value_is_array(args))
    return refuse(std::string(prefix) + "expected an object with name and data");
  const auto name = property(args, "name");
  if (!jsc_value_is_string(name.get()))
    return refuse(std::string(prefix) + "name must be a text");
  auto bytes = bytes_of(property(args, "data").get());
  if (!bytes)
    return refuse(std::string(prefix) + "data must be an array of integers from 0 to 255");
  // Saved as it arrives, such a name would become "tulondo-export".
  if (has_lone_surrogate(name.get()))
    return refuse("file name contains an unpaired surrogate");
  return CommandCall{SaveArguments{bytes_of_text(name.get()), std::move(*bytes)}, {}, std::nullopt};
}

} // namespace

std::string bridge_script() {
  std::string script(bridge_template);
  replace_all(script, "@CHANNEL@", "\"" + std::string(config::message_channel) + "\"");
  replace_all(script, "@BRIDGE@", "\"" + std::string(config::bridge_name) + "\"");
  replace_all(script, "@FAILED@", "\"" + std::string(config::download_failed_event) + "\"");
  return script;
}

CommandCall read_command(JSCValue *message) {
  const auto malformed =
      CommandCall{std::nullopt, CommandAnswer::failure("malformed command call"), std::nullopt};
  if (!jsc_value_is_object(message))
    return malformed;
  const auto command = property(message, "command");
  if (!jsc_value_is_string(command.get()))
    return malformed;
  const std::string name = to_string(command.get());
  if (name == "save_download")
    return read_save_download(property(message, "args").get());
  if (is_document_command(name)) {
    // The arguments cross as one JSON text: a document's text is one block, and a surrogate
    // without its partner is spelt as an escape that the reader refuses rather than mangles.
    const auto args = property(message, "args");
    std::string arguments = "{}";
    if (!jsc_value_is_undefined(args.get()) && !jsc_value_is_null(args.get())) {
      char *json = jsc_value_to_json(args.get(), 0);
      if (json == nullptr)
        return CommandCall{std::nullopt, CommandAnswer::failure("invalid arguments for " + name),
                           std::nullopt};
      arguments = json;
      g_free(json);
    }
    return CommandCall{std::nullopt, {}, DocumentCall{name, std::move(arguments)}};
  }
  return CommandCall{std::nullopt, CommandAnswer::failure("unknown command: " + name),
                     std::nullopt};
}

} // namespace tulondo
