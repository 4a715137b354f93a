#pragma once
/// The common base of everything a weak handle can name: scene objects and components.

#include "platform/core/Handle.h"

namespace platform {

class EngineObject {
public:
    EngineObject() : handle_(HandleTable::Acquire(this)) {}
    virtual ~EngineObject() { HandleTable::Release(handle_); }
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    /// The weak identity of this object.
    Handle GetHandle() const { return handle_; }

private:
    Handle handle_;
};

}  // namespace platform
