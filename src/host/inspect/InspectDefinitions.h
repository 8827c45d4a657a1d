// `fenceline-inspect definitions`: the whole static game data as one JSON document, for a level
// designer to check balance against the design tables. The shape is described in the README.
#pragma once

#include <jansson.h>

namespace inspect {

// A new document (the caller owns it). Uses the registry and the unlock and star managers, and
// leaves the value store and the unlock levels as a fresh game has them.
json_t* definitionsDocument();

} // namespace inspect
