// Reading the snapshot records entities are rebuilt from: a record comes either from live objects
// (boxed numbers) or from a save split on ";" (their text), and a save may have been tampered with.
#pragma once

#include "engine/Value.h"

#include <span>

class EntityRecord {
public:
    EntityRecord() = delete;

    // The first out.size() fields as finite numbers; false (out partly written) when the record is
    // shorter or a field is neither a number nor the text of one.
    static bool readNumbers(const engine::Array& record, std::span<float> out);
};
