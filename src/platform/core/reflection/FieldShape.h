#pragma once
/// What a field holds, in words a scene writer reads: its type as scene data spells it, the names and
/// numbers of an enumeration, the fields of a record, the least value a number takes. The class
/// reference (`platform/data/ClassReference.h`) is written from these. Included by `FieldCodec.h`.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/maths/Math.h"
#include "platform/core/objects/LayerMask.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/reflection/ClassInfo.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/core/reflection/FieldContext.h"

namespace platform {

class SceneObject;
class Transform;
class SceneEvent;

/// One named value of an enumeration.
struct EnumValueShape {
    std::string name;
    int number = 0;
    /// One line of meaning, when the enumeration gives one (`EnumNames<E>::meanings`).
    std::string meaning;
};

struct EnumShape {
    std::string name;
    std::vector<EnumValueShape> values;
};

struct RecordShape;

/// The shape of one field.
struct FieldShape {
    /// The type as the reference writes it: "float", "string", "list of Vec3", "TriggerType",
    /// "reference to TutorialModule", "scene event", ...
    std::string type;
    std::optional<double> minimum;
    /// The enumeration the field (or its list's items) takes values of; null when none.
    const EnumShape* (*enumeration)() = nullptr;
    /// The record the field (or its list's items) is; null when none.
    const RecordShape* (*record)() = nullptr;
    bool sceneEvent = false;
};

/// One field of a record or a class with its default as scene data.
struct FieldRow {
    std::string name;
    FieldShape shape;
    nlohmann::json byDefault;
};

struct RecordShape {
    std::string name;
    /// One line of meaning: the record's `kAbout`, when it has one.
    std::string about;
    std::vector<FieldRow> fields;
};

template <class M>
FieldShape ShapeOf();

/// The type's words for a field type the engine's core does not know (an asset path, say): specialise
/// with `static std::string Text();`.
template <class M>
struct FieldTypeName;

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using Item = T;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

template <class E>
const EnumShape* EnumShapeOf() {
    static const EnumShape shape = [] {
        EnumShape s;
        s.name = ReadableTypeName(typeid(E));
        if constexpr (requires { EnumNames<E>::values; }) {
            size_t i = 0;
            for (const auto& [value, name] : EnumNames<E>::values) {
                EnumValueShape v{name, int(value), {}};
                if constexpr (requires { EnumNames<E>::meanings; }) {
                    if (i < EnumNames<E>::meanings.size()) v.meaning = EnumNames<E>::meanings[i];
                }
                s.values.push_back(std::move(v));
                ++i;
            }
        }
        return s;
    }();
    return &shape;
}

template <class T>
const RecordShape* RecordShapeOf();

}  // namespace detail

template <class M>
FieldShape ShapeOf() {
    FieldShape shape;
    if constexpr (requires { FieldTypeName<M>::Text(); }) {
        shape.type = FieldTypeName<M>::Text();
    } else if constexpr (std::is_same_v<M, bool>) {
        shape.type = "bool";
    } else if constexpr (std::is_same_v<M, int>) {
        shape.type = "int";
    } else if constexpr (std::is_same_v<M, float>) {
        shape.type = "float";
    } else if constexpr (std::is_same_v<M, std::string>) {
        shape.type = "string";
    } else if constexpr (std::is_enum_v<M>) {
        shape.enumeration = &detail::EnumShapeOf<M>;
        shape.type = shape.enumeration()->name;
    } else if constexpr (std::is_same_v<M, Vec2>) {
        shape.type = "Vec2";
    } else if constexpr (std::is_same_v<M, Vec2Int>) {
        shape.type = "Vec2Int";
    } else if constexpr (std::is_same_v<M, Vec3>) {
        shape.type = "Vec3";
    } else if constexpr (std::is_same_v<M, Vec4>) {
        shape.type = "Vec4";
    } else if constexpr (std::is_same_v<M, Quat>) {
        shape.type = "rotation";
    } else if constexpr (std::is_same_v<M, Color>) {
        shape.type = "Color";
    } else if constexpr (std::is_same_v<M, LayerMask>) {
        shape.type = "layers";
    } else if constexpr (std::is_same_v<M, SceneEvent>) {
        shape.type = "scene event";
        shape.sceneEvent = true;
    } else if constexpr (detail::IsVector<M>::value) {
        shape = ShapeOf<typename detail::IsVector<M>::Item>();
        shape.type = "list of " + shape.type;
    } else if constexpr (detail::IsRef<M>::value) {
        using T = typename detail::IsRef<M>::Target;
        if constexpr (std::is_same_v<T, SceneObject>)
            shape.type = "reference to a scene object";
        else if constexpr (std::is_same_v<T, Transform>)
            shape.type = "reference to a transform";
        else
            shape.type = "reference to " + detail::ReadableTypeName(typeid(T));
    } else if constexpr (DescribedRecord<M>) {
        shape.record = &detail::RecordShapeOf<M>;
        shape.type = detail::ReadableTypeName(typeid(M));
    } else {
        shape.type = detail::ReadableTypeName(typeid(M));
    }
    return shape;
}

}  // namespace platform
