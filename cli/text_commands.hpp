// The streaming text commands on an open input, for main and for the tests.
#pragma once

#include "command.hpp"

#include <cstdio>
#include <string>

namespace tulondo::cli {

int convert_text(std::FILE *in, const std::string &name, const Context &context);
int read_text(std::FILE *in, const std::string &name, const Context &context);
int tokens_text(std::FILE *in, const std::string &name, const Context &context);

} // namespace tulondo::cli
