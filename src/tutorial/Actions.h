#pragma once
/// The tutorial system's callback lists: `StandardAction` (no argument), `StringAction` (a string), and
/// in the same form `FloatAction`, `IntAction` and `ObjectAction`.
///
/// They are the engine's callback lists (`platform::Callbacks`, platform/core/objects/CallbackList.h). A
/// callback is a target and an operation. Adding appends (the same callback may stand in the list more
/// than once); removing takes out the last entry equal to the given pair; invoking calls every entry in
/// order, over the list as it stood when the invocation began, so a callback that adds or removes
/// entries (itself included) changes only later invocations. A callback whose target has been destroyed
/// is skipped.
///
///     StandardAction onDone;
///     onDone.Add(*this, &Stage::Finish);
///     onDone.Invoke();
///
/// A target that is not itself an engine object (a record inside a component) is added with the engine
/// object that owns it, which decides how long the callback lives: `Add(stage, record, &Record::Check)`.

#include <string>

#include "platform/core/objects/CallbackList.h"

namespace platform {
class SceneObject;
}

namespace QUORVANT::TUTORIAL_SYSTEM {

/// The engine's callback list, with the tutorial system's name.
template <class... Args>
using Action = platform::Callbacks<Args...>;

using StandardAction = Action<>;
using StringAction = Action<std::string>;
using FloatAction = Action<float>;
using IntAction = Action<int>;
using ObjectAction = Action<platform::SceneObject*>;

}  // namespace QUORVANT::TUTORIAL_SYSTEM
