// tulondo-embed: packs the page build (Vite's dist/) into a C++ source file for the host.
//
//   tulondo-embed --dist DIR --out FILE.cpp
//
// Every regular file under DIR becomes one entry keyed by its absolute path ("/index.html"),
// stored Brotli-compressed (RFC 7932) with the content type its extension implies. Beside the table
// the file lists the SHA-256 digests of the scripts (every .js file and every inline <script> of
// the HTML files) in the form the content security policy takes ('sha256-<base64>').
//
// The output is deterministic: files are taken in byte order of their paths and nothing depends on
// time or on the machine. When the inputs are unchanged since the last run the output file is left
// untouched, so the build does not recompile or relink the host for nothing.

#include "script_digests.hpp"

#include <brotli/encode.h>
#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;
using tulondo::embed::inline_scripts;
using tulondo::embed::sha256_source;

namespace {

// Bumped whenever the generated layout changes, so that old outputs are rewritten.
constexpr std::string_view generator_version = "tulondo-embed 1";

struct InputFile {
  std::string path; // absolute path inside the page, "/assets/index-abc.js"
  std::string bytes;
};

struct ContentType {
  std::string_view extension;
  std::string_view type;
  BrotliEncoderMode mode;
};

// Module scripts are only executed when served with a JavaScript MIME type, and WebAssembly's
// streaming compilation insists on application/wasm, so those two must be exact.
constexpr ContentType content_types[] = {
    {".html", "text/html; charset=utf-8", BROTLI_MODE_TEXT},
    {".htm", "text/html; charset=utf-8", BROTLI_MODE_TEXT},
    {".js", "text/javascript; charset=utf-8", BROTLI_MODE_TEXT},
    {".mjs", "text/javascript; charset=utf-8", BROTLI_MODE_TEXT},
    {".css", "text/css; charset=utf-8", BROTLI_MODE_TEXT},
    {".json", "application/json", BROTLI_MODE_TEXT},
    {".map", "application/json", BROTLI_MODE_TEXT},
    {".webmanifest", "application/manifest+json", BROTLI_MODE_TEXT},
    {".svg", "image/svg+xml", BROTLI_MODE_TEXT},
    {".txt", "text/plain; charset=utf-8", BROTLI_MODE_TEXT},
    {".xml", "application/xml", BROTLI_MODE_TEXT},
    {".wasm", "application/wasm", BROTLI_MODE_GENERIC},
    {".ttf", "font/ttf", BROTLI_MODE_FONT},
    {".otf", "font/otf", BROTLI_MODE_FONT},
    {".woff", "font/woff", BROTLI_MODE_FONT},
    {".woff2", "font/woff2", BROTLI_MODE_FONT},
    {".png", "image/png", BROTLI_MODE_GENERIC},
    {".jpg", "image/jpeg", BROTLI_MODE_GENERIC},
    {".jpeg", "image/jpeg", BROTLI_MODE_GENERIC},
    {".gif", "image/gif", BROTLI_MODE_GENERIC},
    {".webp", "image/webp", BROTLI_MODE_GENERIC},
    {".ico", "image/vnd.microsoft.icon", BROTLI_MODE_GENERIC},
    {".icns", "image/icns", BROTLI_MODE_GENERIC},
    {".glb", "model/gltf-binary", BROTLI_MODE_GENERIC},
};
constexpr ContentType fallback_type = {"", "application/octet-stream", BROTLI_MODE_GENERIC};

const ContentType &content_type_of(std::string_view path) {
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return fallback_type;
  }
  std::string extension(path.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(g_ascii_tolower(c)); });
  for (const auto &entry : content_types) {
    if (entry.extension == extension)
      return entry;
  }
  return fallback_type;
}

bool is_script(std::string_view path) {
  const auto &type = content_type_of(path);
  return type.extension == ".js" || type.extension == ".mjs";
}

std::optional<std::string> read_file(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad())
    return std::nullopt;
  return bytes;
}

std::string compress(const InputFile &file) {
  std::string out(BrotliEncoderMaxCompressedSize(file.bytes.size()), '\0');
  std::size_t out_size = out.size();
  const bool ok = BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW,
                                        content_type_of(file.path).mode, file.bytes.size(),
                                        reinterpret_cast<const uint8_t *>(file.bytes.data()),
                                        &out_size, reinterpret_cast<uint8_t *>(out.data()));
  if (!ok) {
    std::cerr << "tulondo-embed: Brotli failed on " << file.path << "\n";
    std::exit(1);
  }
  out.resize(out_size);
  return out;
}

// A C++ string literal for text that may hold any byte.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f && c != '?') { // '?' kept out to avoid trigraph warnings
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\%03o", c);
      out += escaped;
    }
  }
  return out + "\"";
}

std::string inputs_digest(const std::vector<InputFile> &files) {
  GChecksum *checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar *>(generator_version.data()),
                    static_cast<gssize>(generator_version.size()));
  for (const auto &file : files) {
    const std::string header = "\n" + file.path + "\n" + std::to_string(file.bytes.size()) + "\n";
    g_checksum_update(checksum, reinterpret_cast<const guchar *>(header.data()),
                      static_cast<gssize>(header.size()));
    g_checksum_update(checksum, reinterpret_cast<const guchar *>(file.bytes.data()),
                      static_cast<gssize>(file.bytes.size()));
  }
  std::string hex = g_checksum_get_string(checksum);
  g_checksum_free(checksum);
  return hex;
}

std::string generate(const std::vector<InputFile> &files, const std::string &digest) {
  std::ostringstream out;
  out << "// Generated by tulondo-embed from the page build; do not edit.\n"
      << "// inputs-sha256: " << digest << "\n"
      << "#include \"embedded_files.hpp\"\n\n"
      << "namespace tulondo::embedded {\n"
      << "namespace {\n\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string stored = compress(files[i]);
    out << "// " << files[i].path << "\n";
    out << "const unsigned char file_" << i << "[] = {";
    for (std::size_t b = 0; b < stored.size(); ++b) {
      if (b % 24 == 0)
        out << "\n ";
      out << ' ' << static_cast<unsigned>(static_cast<unsigned char>(stored[b])) << ',';
    }
    out << "\n};\n\n";
  }
  out << "const EmbeddedFile file_table[] = {\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    out << "    {" << quoted(files[i].path) << ", " << quoted(content_type_of(files[i].path).type)
        << ", {file_" << i << ", sizeof file_" << i << "}, " << files[i].bytes.size() << "},\n";
  }
  out << "};\n\n";

  std::vector<std::string> digests;
  auto add_digest = [&digests](std::string_view bytes) {
    std::string source = sha256_source(bytes);
    if (std::find(digests.begin(), digests.end(), source) == digests.end()) {
      digests.push_back(std::move(source));
    }
  };
  for (const auto &file : files) {
    if (is_script(file.path))
      add_digest(file.bytes);
  }
  for (const auto &file : files) {
    if (content_type_of(file.path).extension.starts_with(".htm")) {
      for (const auto &body : inline_scripts(file.bytes))
        add_digest(body);
    }
  }
  out << "const std::string_view digest_table[] = {\n";
  for (const auto &source : digests)
    out << "    " << quoted(source) << ",\n";
  if (digests.empty())
    out << "    {},\n"; // a C++ array cannot be empty; the span below skips it
  out << "};\n\n"
      << "}  // namespace\n\n"
      << "const std::span<const EmbeddedFile> files{file_table};\n"
      << "const std::span<const std::string_view> script_digests{digest_table, " << digests.size()
      << "};\n\n"
      << "}  // namespace tulondo::embedded\n";
  return out.str();
}

int usage() {
  std::cerr << "usage: tulondo-embed --dist DIR --out FILE.cpp\n";
  return 2;
}

} // namespace

int main(int argc, char **argv) {
  std::optional<fs::path> dist, output;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view flag = argv[i];
    if (flag == "--dist") {
      dist = argv[i + 1];
    } else if (flag == "--out") {
      output = argv[i + 1];
    } else {
      return usage();
    }
  }
  if (!dist || !output || argc != 5)
    return usage();

  std::error_code error;
  if (!fs::is_regular_file(*dist / "index.html", error)) {
    std::cerr << "tulondo-embed: " << dist->string()
              << " has no index.html; build the page first\n";
    return 1;
  }

  std::vector<InputFile> files;
  for (auto it = fs::recursive_directory_iterator(*dist, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file())
      continue;
    auto bytes = read_file(it->path());
    if (!bytes) {
      std::cerr << "tulondo-embed: cannot read " << it->path().string() << "\n";
      return 1;
    }
    files.push_back(
        {"/" + it->path().lexically_relative(*dist).generic_string(), std::move(*bytes)});
  }
  if (error) {
    std::cerr << "tulondo-embed: cannot list " << dist->string() << ": " << error.message() << "\n";
    return 1;
  }
  std::sort(files.begin(), files.end(),
            [](const InputFile &a, const InputFile &b) { return a.path < b.path; });

  const std::string digest = inputs_digest(files);
  if (auto previous = read_file(*output)) {
    if (previous->find("// inputs-sha256: " + digest + "\n") != std::string::npos)
      return 0;
  }

  const std::string source = generate(files, digest);
  const fs::path temporary = output->string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << source;
    if (!out.flush()) {
      std::cerr << "tulondo-embed: cannot write " << temporary.string() << "\n";
      return 1;
    }
  }
  fs::rename(temporary, *output, error);
  if (error) {
    std::cerr << "tulondo-embed: cannot replace " << output->string() << ": " << error.message()
              << "\n";
    return 1;
  }
  return 0;
}
