// tulondo-cli recognise: handwriting strokes (JSON) to Latin text and ranked candidates.
#pragma once

namespace tulondo::cli {

// Arguments after the command name. Answers the exit status: 0, or 2 with a message on
// standard error and nothing on standard output.
int run_recognise(int argc, char **argv);

} // namespace tulondo::cli
