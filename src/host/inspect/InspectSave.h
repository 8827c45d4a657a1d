// `fenceline-inspect save DIR`: the progress stored in a data folder as one JSON document, for
// support and QA. The store is opened read-only: nothing in the folder changes, a damaged file is
// not moved. The shape is described in the README.
#pragma once

#include <jansson.h>

#include <string>

namespace inspect {

// A new document (the caller owns it), or null (logged) when the folder holds no store.
json_t* saveDocument(const std::string& folder);

} // namespace inspect
