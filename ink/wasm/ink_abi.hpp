// What the recogniser's C interface shares with the other C interfaces of the page's module.
#pragma once

#include <tulondo/ink/recogniser.hpp>

namespace tulondo::ink {

// The model built by tl_ink_build_model; null until it is built.
const Model *page_model();

} // namespace tulondo::ink
