// The digests the page's content security policy lets scripts run by: each script file's and
// each inline <script> element's SHA-256, in the policy's own form. Shared by the packer and its
// tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tulondo::embed {

// The policy's hash source of the bytes: 'sha256-<base64 of their SHA-256>'.
std::string sha256_source(std::string_view bytes);

// The bodies of the inline <script> elements of an HTML file (import maps, small bootstraps):
// a hash source in the policy is what lets exactly these run. Elements with a src attribute are
// external and covered by the policy's 'self'.
std::vector<std::string> inline_scripts(std::string_view html);

} // namespace tulondo::embed
