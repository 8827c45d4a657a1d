// SnapshotRecordSource: a live battle object that the save data writes as a text record (build
// timers, drops, items and creatures implement it). Progress sits below the battle, so the writer
// knows the record, not the class.
#pragma once

#include "engine/Value.h"

class SnapshotRecordSource {
public:
    virtual ~SnapshotRecordSource() = default;
    // The record's fields in their stored order, boxed; the writer formats each by its layout.
    virtual engine::Ref<engine::Array> snapshotRecord() const = 0;
};
