/*
 * Answers the name lookups of the reflection layer: fields and operations within one class, and
 * classes within the registry. Lookups in a class scan in declaration order, so the first of two
 * equal names is the one found, while the registry searches an ordered map. A missing name gives
 * null rather than an error, and callers must check for it.
 */
#include "platform/core/reflection/ClassRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/core/reflection/FieldCodec.h"
#include "platform/log/Log.h"

namespace platform {

namespace detail {
std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
    // Drop namespaces, but not inside template arguments.
    size_t angle = name.find('<');
    // The search runs leftwards from the first `<`, or from the end when there is none, so
    // `a::Box<b::C>` becomes `Box<b::C>`.
    size_t colon = name.rfind("::", angle);
    if (colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}
}  // namespace detail

ClassInfo::ClassInfo() = default;
ClassInfo::~ClassInfo() = default;

const FieldBase<Component>* ClassInfo::FindField(std::string_view name) const {
    for (const auto& f : fields_) {
        if (f->GetName() == name) return f.get();
    }
    return nullptr;
}

const OperationInfo* ClassInfo::FindOperation(std::string_view name) const {
    for (const auto& op : operations_) {
        if (op.name == name) return &op;
    }
    return nullptr;
}

const OperationInfo* ClassInfo::FindOperation(const MethodKey& method) const {
    for (const auto& op : operations_) {
        if (op.method == method) return &op;
    }
    return nullptr;
}

ClassRegistry& ClassRegistry::Global() {
    static ClassRegistry registry;
    return registry;
}

const ClassInfo* ClassRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

void ClassRegistry::Add(const ClassInfo& info) {
    // `emplace` keeps an entry that is already there: adding the same description again is silent,
    // and only a different one is reported.
    auto [it, added] = byName_.emplace(info.GetName(), &info);
    if (!added && it->second != &info) {
        Log::Error("two component classes are registered as \"" + info.GetName() + "\"; the first one stays");
    }
}

}  // namespace platform
