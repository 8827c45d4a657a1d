// `fenceline-inspect sheet FILE.tgdata`: the pictures a sheet definition file defines, with their
// rectangles, and the sheet images beside it checked against them, as one JSON document. The
// shape is described in the README.
#pragma once

#include <jansson.h>

#include <string>

namespace inspect {

// A new document (the caller owns it), or null with `problem` set to one line saying why the file
// is missing or broken.
json_t* sheetDocument(const std::string& path, std::string& problem);

} // namespace inspect
