// TGSaveObject: the base of objects that the structured text format reads and writes.
// TGImageAsset is the one the game uses; every parsed object becomes one.
#pragma once

#include "engine/Object.h"
#include "engine/Value.h"

class TGStringParser;

class TGSaveObject : public engine::Object {
public:
    // Writes the object's fields as items; the base has none.
    virtual void saveData(TGStringParser&) {}
    // Sets the fields from the parsed items. Returns whether every field was there with its kind,
    // so that a reader of outside files can skip an object that is not whole.
    virtual bool loadFromDict(const engine::Dictionary&) { return true; }
};
