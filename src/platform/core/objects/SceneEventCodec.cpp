/*
 * Loads, saves and copies the data listeners of a scene event, each a target handle, an operation
 * name and an optional argument. Loading resolves the target to an object or component, checks
 * that it has the named operation, then reads the argument as the type that operation declares.
 * Saving writes the same shape back but leaves out listeners whose target can no longer be
 * referenced, and copying points each target at its counterpart. Run-time listeners take no part
 * in this.
 */
#include "platform/core/objects/SceneEvent.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"

namespace platform {

namespace {

// The kind the operation declares, not the type of the JSON value, picks which alternative `out`
// holds.
void LoadArgument(const nlohmann::json& j, const OperationInfo& op, OperationArgument& out, LoadContext& c) {
    using A = OperationInfo::Argument;
    switch (op.argument) {
        case A::None:
            c.Fail("the operation \"" + op.name + "\" takes no argument");
        case A::Bool: {
            bool b = false;
            FieldCodec<bool>::Load(j, b, c);
            out = b;
            break;
        }
        case A::Int: {
            int n = 0;
            FieldCodec<int>::Load(j, n, c);
            out = n;
            break;
        }
        case A::Float:
            out = detail::LoadFloat(j, c);
            break;
        case A::String: {
            std::string s;
            FieldCodec<std::string>::Load(j, s, c);
            out = std::move(s);
            break;
        }
    }
}

nlohmann::json SaveArgument(const OperationArgument& a) {
    // std::visit needs one return type for all alternatives, so the lambda names it; left to
    // deduction, a bool and a string would give two.
    return std::visit(
        [](const auto& value) -> nlohmann::json {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<V, float>)
                return detail::SaveFloat(value);
            else
                return value;
        },
        a);
}

}  // namespace

void FieldCodec<SceneEvent>::Load(const nlohmann::json& j, SceneEvent& v, LoadContext& c) {
    if (!j.is_array()) detail::FailType(c, "an array of listeners {\"target\": ..., \"operation\": ...}", j);
    // Entries collect in a local list, so the event keeps its old listeners until the whole array
    // has been read.
    std::vector<SceneEventListener> listeners;
    for (size_t i = 0; i < j.size(); ++i) {
        auto scope = c.Enter(i);
        const auto& entry = j[i];
        if (!entry.is_object())
            detail::FailType(c, "a listener {\"target\": ..., \"operation\": ...}", entry);
        // Unknown keys are looked for before missing ones, so a misspelt "operaton" is reported by
        // its own name and not just as a missing operation.
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() != "target" && it.key() != "operation" && it.key() != "argument") {
                auto inner = c.Enter(it.key());
                c.Fail("unknown key \"" + it.key() +
                       "\" in a listener; expected target, operation or argument");
            }
        }
        if (!entry.contains("target") || !entry.contains("operation")) {
            c.Fail("expected a listener with both \"target\" and \"operation\"");
        }
        SceneEventListener listener;
        // Stays null when the target names the object itself; the operation lookup below branches
        // on that.
        const ClassInfo* type = nullptr;
        int index = 0;
        SceneObject* object = nullptr;
        {
            auto inner = c.Enter("target");
            object = detail::LoadObjectReference(entry["target"], c, &type, &index);
            if (object == nullptr) c.Fail("expected a listener target, got null");
        }
        const auto& opName = entry["operation"];
        const OperationInfo* op = nullptr;
        {
            auto inner = c.Enter("operation");
            if (!opName.is_string()) detail::FailType(c, "an operation name", opName);
            listener.operation = opName.get<std::string>();
            if (type == nullptr) {
                op = SceneEvent::FindObjectOperation(listener.operation);
                if (op == nullptr)
                    c.Fail("a scene object has no operation \"" + listener.operation +
                           "\"; expected SetActive, or a \"component\" in the target");
                listener.target = object->GetHandle();
            } else {
                Component* component = c.ResolveComponent(*object, type, index);
                if (component == nullptr) c.Fail("'" + object->GetName() + "' has no " + type->GetName());
                // The search runs in the class of the component found, not in `type`, the class
                // the reference asked for.
                op = component->GetClass().FindOperation(listener.operation);
                if (op == nullptr) {
                    std::string known;
                    // The separator goes before each name but the first: Play and Stop give "Play,
                    // Stop".
                    for (const auto& o : component->GetClass().GetOperations())
                        known += (known.empty() ? "" : ", ") + o.name;
                    c.Fail(type->GetName() + " has no operation \"" + listener.operation +
                           "\"; expected one of: " + (known.empty() ? "(none)" : known));
                }
                listener.target = component->GetHandle();
            }
        }
        // The key's presence counts, not its value: an explicit null still goes to LoadArgument,
        // and fails for an operation that takes no argument.
        if (entry.contains("argument")) {
            auto inner = c.Enter("argument");
            LoadArgument(entry["argument"], *op, listener.argument, c);
        } else if (op->argument != OperationInfo::Argument::None) {
            c.Fail("the operation \"" + op->name + "\" needs an \"argument\"");
        }
        listeners.push_back(std::move(listener));
    }
    v.SetDataListeners(std::move(listeners));
}

nlohmann::json FieldCodec<SceneEvent>::Save(const SceneEvent& v, SaveContext& c) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& l : v.GetDataListeners()) {
        EngineObject* target = HandleTable::Lookup(l.target);
        if (target == nullptr) continue;
        // A listener's target is a scene object or a component, so one that fails the first cast
        // is cast to Component without a check.
        nlohmann::json ref = dynamic_cast<SceneObject*>(target) != nullptr
                                 ? c.ReferenceTo(static_cast<SceneObject*>(target))
                                 : c.ReferenceTo(static_cast<Component*>(target));
        // Load refuses a null target, so an entry written with one could not be read back.
        if (ref.is_null()) continue;
        nlohmann::json entry = {{"target", ref}, {"operation", l.operation}};
        // Leaving the key out for an empty argument matches Load, which rejects the key on
        // operations that take none.
        if (!std::holds_alternative<std::monostate>(l.argument)) entry["argument"] = SaveArgument(l.argument);
        out.push_back(std::move(entry));
    }
    return out;
}

void FieldCodec<SceneEvent>::Copy(const SceneEvent& from, SceneEvent& to, CopyContext& c) {
    std::vector<SceneEventListener> listeners = from.GetDataListeners();
    for (auto& l : listeners) {
        // A target without a counterpart gets an empty handle but its entry stays, so three
        // listeners copy to three.
        EngineObject* mapped = c.Remap(HandleTable::Lookup(l.target));
        l.target = mapped != nullptr ? mapped->GetHandle() : Handle{};
    }
    to.SetDataListeners(std::move(listeners));
    // Run-time listeners belong to the original and are not copied.
}

}  // namespace platform
