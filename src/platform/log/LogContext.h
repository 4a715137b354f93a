#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class SceneObject;
class Component;

/// What a log line is about: usually a scene object, named in the line so a reader can find it.
///
/// Converts implicitly from a name or from a scene object / component, so call sites can write
/// `Log::Warning("no sprite", this)` or `Log::Info("spawned", "Player")`.
struct LogContext {
    /// Name of the object the line is about; empty means the line has no context.
    std::string name;

    /// No context.
    LogContext() = default;
    /// No context (lets `nullptr` be passed where a context is expected).
    LogContext(std::nullptr_t) {}
    /// Context given by an object's name.
    LogContext(std::string_view objectName) : name(objectName) {}
    /// Context given by an object's name; a null pointer means no context.
    LogContext(const char* objectName) : name(objectName != nullptr ? objectName : "") {}
    /// Context given by an object's name.
    LogContext(const std::string& objectName) : name(objectName) {}

    /// Context of a scene object (its name); a null pointer means no context.
    /// Defined with the scene object, in platform/core.
    LogContext(const SceneObject* object);
    /// Context of a scene object (its name). Defined with the scene object, in platform/core.
    LogContext(const SceneObject& object);
    /// Context of the scene object a component is attached to; a null pointer means no context.
    /// Defined with the component, in platform/core.
    LogContext(const Component* component);
};

}  // namespace platform
