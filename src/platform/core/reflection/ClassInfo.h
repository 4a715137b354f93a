#pragma once
/// The description of a component class: its name in scene data, how to make one, its configurable
/// fields and the operations scene data may call. Each class declares these once, in a static
/// `Describe`, and the one description serves loading, copying and dumping.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <variant>
#include <vector>

#include "platform/core/objects/Component.h"
#include "platform/core/reflection/MethodKey.h"

namespace platform {

class Component;
class LoadContext;
class SaveContext;
class CopyContext;

namespace detail {
/// The unqualified, readable name of a C++ type.
std::string ReadableTypeName(const std::type_info& type);
}  // namespace detail

/// One configurable field of an owner type (a component class or a record), type-erased; defined with
/// the codecs in `FieldCodec.h`.
template <class Owner>
class FieldBase;

template <class Owner>
using FieldList = std::vector<std::unique_ptr<FieldBase<Owner>>>;

/// The value an operation bound in scene data is called with.
using OperationArgument = std::variant<std::monostate, bool, int, float, std::string>;

/// A named operation scene data may call: a button's click, a scene event's listener, a delayed call.
struct OperationInfo {
    enum class Argument : uint8_t { None, Bool, Int, Float, String };
    std::string name;
    Argument argument = Argument::None;
    std::function<void(Component&, const OperationArgument&)> call;
    /// The method the operation calls, for code that names the method rather than the operation.
    MethodKey method;
};

class ClassInfo {
public:
    ClassInfo();
    ~ClassInfo();
    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

    /// The name scene data uses for the class.
    const std::string& GetName() const { return name_; }
    /// A new component of this class with the constructor's defaults.
    std::unique_ptr<Component> Create() const { return create_(); }
    /// Whether `component` is of this class or derives from it.
    bool IsInstance(const Component& component) const { return isInstance_(component); }
    /// One line of what the class is for, as its `Describe` says with `About`; empty when it does not.
    const std::string& GetAbout() const { return about_; }
    /// The frame phases the class takes part in.
    uint32_t GetPhases() const { return phases_; }

    const FieldList<Component>& GetFields() const { return fields_; }
    const FieldBase<Component>* FindField(std::string_view name) const;
    const std::vector<OperationInfo>& GetOperations() const { return operations_; }
    const OperationInfo* FindOperation(std::string_view name) const;
    /// The operation declared for `method`; null when the class declares none for it.
    const OperationInfo* FindOperation(const MethodKey& method) const;
    /// Checks of a whole component run after its fields are loaded; they report through the context.
    const std::vector<std::function<void(const Component&, LoadContext&)>>& GetChecks() const {
        return checks_;
    }

private:
    friend class ClassRegistry;
    template <class T>
    friend class ClassBuilder;

    std::string name_;
    std::string about_;
    std::unique_ptr<Component> (*create_)() = nullptr;
    bool (*isInstance_)(const Component&) = nullptr;
    uint32_t phases_ = 0;
    FieldList<Component> fields_;
    std::vector<OperationInfo> operations_;
    std::vector<std::function<void(const Component&, LoadContext&)>> checks_;
};

}  // namespace platform
