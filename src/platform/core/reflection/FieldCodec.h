#pragma once
/// How each kind of field value is read from scene data, written back and copied. Include it in the .cpp
/// file that defines a class's `Describe`. A field's type picks
/// its codec: numbers, strings, bools, enums, vectors and rotations, colours, references to scene
/// objects, transforms and components, lists of any of these, and records (plain structs with their
/// own `Describe`).

#include <array>
#include <cassert>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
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
#include "platform/core/reflection/FieldShape.h"

namespace platform {

class SceneObject;
class Transform;

/// The codec of field type T. Each specialisation has
///     static void Load(const nlohmann::json&, T&, LoadContext&);
///     static nlohmann::json Save(const T&, SaveContext&);
///     static void Copy(const T& from, T& to, CopyContext&);
template <class T, class Enable = void>
struct FieldCodec;

/// One configurable field of an owner type (a component class or a record), type-erased.
template <class Owner>
class FieldBase {
public:
    explicit FieldBase(std::string name) : name_(std::move(name)) {}
    virtual ~FieldBase() = default;
    const std::string& GetName() const { return name_; }
    /// Sets the field from scene data; raises a `DataError` naming the place on bad data.
    virtual void Load(Owner& owner, const nlohmann::json& value, LoadContext& context) const = 0;
    /// The field as scene data.
    virtual nlohmann::json Save(const Owner& owner, SaveContext& context) const = 0;
    /// Copies the field from `from` to `to`, pointing references into a copied subtree at the copy.
    virtual void Copy(const Owner& from, Owner& to, CopyContext& context) const = 0;
    /// Makes loading report values below `minimum` as data errors and use `minimum` instead. Returns
    /// false for fields that are not numbers.
    virtual bool SetMinimum(double) { return false; }
    /// What the field holds, for the class reference.
    virtual FieldShape Shape() const = 0;
    /// Where the field lives inside `owner`; tells which field a value found elsewhere belongs to.
    virtual const void* Address(const Owner& owner) const = 0;

private:
    std::string name_;
};

namespace detail {
/// A number as scene data would write it (no trailing zeros).
std::string NumberText(double value);
}  // namespace detail

// --- Field wiring ------------------------------------------------------------------------------------

template <class Owner, class T, class M>
class MemberField final : public FieldBase<Owner> {
public:
    MemberField(std::string name, M T::*member) : FieldBase<Owner>(std::move(name)), member_(member) {}
    void Load(Owner& owner, const nlohmann::json& value, LoadContext& context) const override {
        M& field = static_cast<T&>(owner).*member_;
        FieldCodec<M>::Load(value, field, context);
        if constexpr (std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) {
            if (hasMinimum_ && double(field) < minimum_) {
                context.Fail("expected at least " + detail::NumberText(minimum_) + ", got " +
                             detail::NumberText(double(field)));
            }
        }
    }
    bool SetMinimum(double minimum) override {
        if constexpr (std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) {
            hasMinimum_ = true;
            minimum_ = minimum;
            return true;
        }
        return false;
    }
    nlohmann::json Save(const Owner& owner, SaveContext& context) const override {
        return FieldCodec<M>::Save(static_cast<const T&>(owner).*member_, context);
    }
    FieldShape Shape() const override {
        FieldShape shape = ShapeOf<M>();
        if (hasMinimum_) shape.minimum = minimum_;
        return shape;
    }
    void Copy(const Owner& from, Owner& to, CopyContext& context) const override {
        FieldCodec<M>::Copy(static_cast<const T&>(from).*member_, static_cast<T&>(to).*member_, context);
    }
    const void* Address(const Owner& owner) const override {
        return &(static_cast<const T&>(owner).*member_);
    }

private:
    M T::*member_;
    bool hasMinimum_ = false;
    double minimum_ = 0;
};

template <class Owner, class T>
template <class M>
FieldsBuilder<Owner, T>& FieldsBuilder<Owner, T>::Field(std::string name, M T::*member) {
    fields_.push_back(std::make_unique<MemberField<Owner, T, M>>(std::move(name), member));
    return *this;
}

template <class Owner, class T>
FieldsBuilder<Owner, T>& FieldsBuilder<Owner, T>::AtLeast(double minimum) {
    [[maybe_unused]] bool numeric = !fields_.empty() && fields_.back()->SetMinimum(minimum);
    assert(numeric && "AtLeast follows the declaration of a number field");
    return *this;
}

template <class T>
const FieldList<T>& RecordFields() {
    static const FieldList<T> fields = [] {
        FieldList<T> list;
        RecordBuilder<T> builder(list);
        T::Describe(builder);
        return list;
    }();
    return fields;
}

namespace detail {
template <class T>
const RecordShape* RecordShapeOf() {
    static const RecordShape shape = [] {
        RecordShape s;
        s.name = ReadableTypeName(typeid(T));
        if constexpr (requires { T::kAbout; }) s.about = T::kAbout;
        const T byDefault{};
        SaveContext context;
        for (const auto& f : RecordFields<T>())
            s.fields.push_back({f->GetName(), f->Shape(), f->Save(byDefault, context)});
        return s;
    }();
    return &shape;
}
}  // namespace detail

namespace detail {

/// Values that copy as they are.
template <class T>
struct PlainCopy {
    static void Copy(const T& from, T& to, CopyContext&) { to = from; }
};
[[noreturn]] void FailType(const LoadContext& context, const char* expected, const nlohmann::json& got);
float LoadFloat(const nlohmann::json& j, LoadContext& context);
nlohmann::json SaveFloat(float value);
/// Loads the object a reference names (null for JSON null).
SceneObject* LoadObjectReference(const nlohmann::json& j, LoadContext& context,
                                 const ClassInfo** componentType, int* componentIndex);
/// The engine object for a reference of the given kind, or an error naming what was expected.
EngineObject* PickReferenceTarget(SceneObject* object, const ClassInfo* componentType, int componentIndex,
                                  bool wantsObject, bool wantsTransform, bool (*accepts)(const Component&),
                                  const char* expected, LoadContext& context);
nlohmann::json SaveReference(EngineObject* target, bool asObject, SaveContext& context);
}  // namespace detail

// --- Scalars ---------------------------------------------------------------------------------------

template <>
struct FieldCodec<bool> : detail::PlainCopy<bool> {
    static void Load(const nlohmann::json& j, bool& v, LoadContext& c) {
        if (!j.is_boolean()) detail::FailType(c, "true or false", j);
        v = j.get<bool>();
    }
    static nlohmann::json Save(const bool& v, SaveContext&) { return v; }
};

template <>
struct FieldCodec<int> : detail::PlainCopy<int> {
    static void Load(const nlohmann::json& j, int& v, LoadContext& c) {
        if (j.is_number_integer()) {
            auto n = j.get<int64_t>();
            if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max()))
                c.Fail("expected a whole number that fits in 32 bits");
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                c.Fail("expected a whole number that fits in 32 bits");
            v = int(n);
        } else if (j.is_number_float() && std::nearbyint(j.get<double>()) == j.get<double>() &&
                   std::fabs(j.get<double>()) <= double(std::numeric_limits<int>::max())) {
            v = int(j.get<double>());
        } else {
            detail::FailType(c, "a whole number", j);
        }
    }
    static nlohmann::json Save(const int& v, SaveContext&) { return v; }
};

template <>
struct FieldCodec<float> : detail::PlainCopy<float> {
    static void Load(const nlohmann::json& j, float& v, LoadContext& c) { v = detail::LoadFloat(j, c); }
    static nlohmann::json Save(const float& v, SaveContext&) { return detail::SaveFloat(v); }
};

template <>
struct FieldCodec<std::string> : detail::PlainCopy<std::string> {
    static void Load(const nlohmann::json& j, std::string& v, LoadContext& c) {
        if (!j.is_string()) detail::FailType(c, "a string", j);
        v = j.get<std::string>();
    }
    static nlohmann::json Save(const std::string& v, SaveContext&) { return v; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : detail::PlainCopy<E> {
    static constexpr bool kNamed = requires { EnumNames<E>::values; };
    static void Load(const nlohmann::json& j, E& v, LoadContext& c) {
        if constexpr (kNamed) {
            if (j.is_string()) {
                for (const auto& [value, name] : EnumNames<E>::values) {
                    if (j.get<std::string>() == name) {
                        v = value;
                        return;
                    }
                }
                c.Fail("expected one of " + Names() + ", or its number; got \"" + j.get<std::string>() +
                       "\"");
            }
        }
        int n = 0;
        FieldCodec<int>::Load(j, n, c);
        if constexpr (kNamed) {
            // A number stands for a value only when the enum has it.
            bool known = false;
            for (const auto& entry : EnumNames<E>::values) known = known || int(entry.first) == n;
            if (!known) c.Fail("expected one of " + Names() + ", or its number; got " + std::to_string(n));
        }
        v = E(n);
    }
    static nlohmann::json Save(const E& v, SaveContext&) {
        if constexpr (kNamed) {
            for (const auto& [value, name] : EnumNames<E>::values) {
                if (value == v) return name;
            }
        }
        return int(v);
    }

private:
    /// "A (0), B (1), ..." for messages.
    static std::string Names() {
        std::string names;
        if constexpr (kNamed) {
            for (const auto& [value, name] : EnumNames<E>::values)
                names +=
                    std::string(names.empty() ? "" : ", ") + name + " (" + std::to_string(int(value)) + ")";
        }
        return names;
    }
};

// --- Vectors, rotations, colours -------------------------------------------------------------------

namespace detail {
template <int N>
void LoadFloats(const nlohmann::json& j, float* out, LoadContext& c, const char* expected) {
    if (!j.is_array() || j.size() != N) FailType(c, expected, j);
    for (int i = 0; i < N; ++i) {
        auto scope = c.Enter(size_t(i));
        out[i] = LoadFloat(j[i], c);
    }
}
template <int N>
nlohmann::json SaveFloats(const float* in) {
    nlohmann::json a = nlohmann::json::array();
    for (int i = 0; i < N; ++i) a.push_back(SaveFloat(in[i]));
    return a;
}
}  // namespace detail

template <>
struct FieldCodec<Vec2> : detail::PlainCopy<Vec2> {
    static void Load(const nlohmann::json& j, Vec2& v, LoadContext& c) {
        detail::LoadFloats<2>(j, &v.x, c, "an array of 2 numbers [x, y]");
    }
    static nlohmann::json Save(const Vec2& v, SaveContext&) { return detail::SaveFloats<2>(&v.x); }
};
/// Two whole numbers [x, y], such as a size in pixels [width, height].
template <>
struct FieldCodec<Vec2Int> : detail::PlainCopy<Vec2Int> {
    static void Load(const nlohmann::json& j, Vec2Int& v, LoadContext& c) {
        if (!j.is_array() || j.size() != 2) detail::FailType(c, "an array of 2 whole numbers [x, y]", j);
        for (int i = 0; i < 2; ++i) {
            auto scope = c.Enter(size_t(i));
            FieldCodec<int>::Load(j[i], v[i], c);
        }
    }
    static nlohmann::json Save(const Vec2Int& v, SaveContext&) { return nlohmann::json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vec3> : detail::PlainCopy<Vec3> {
    static void Load(const nlohmann::json& j, Vec3& v, LoadContext& c) {
        detail::LoadFloats<3>(j, &v.x, c, "an array of 3 numbers [x, y, z]");
    }
    static nlohmann::json Save(const Vec3& v, SaveContext&) { return detail::SaveFloats<3>(&v.x); }
};
template <>
struct FieldCodec<Vec4> : detail::PlainCopy<Vec4> {
    static void Load(const nlohmann::json& j, Vec4& v, LoadContext& c) {
        detail::LoadFloats<4>(j, &v.x, c, "an array of 4 numbers [x, y, z, w]");
    }
    static nlohmann::json Save(const Vec4& v, SaveContext&) { return detail::SaveFloats<4>(&v.x); }
};
/// Rotations are written as Euler angles in degrees [x, y, z]; a quaternion [x, y, z, w] is read too.
template <>
struct FieldCodec<Quat> : detail::PlainCopy<Quat> {
    static void Load(const nlohmann::json& j, Quat& v, LoadContext& c);
    static nlohmann::json Save(const Quat& v, SaveContext&);
};
/// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> : detail::PlainCopy<Color> {
    static void Load(const nlohmann::json& j, Color& v, LoadContext& c);
    static nlohmann::json Save(const Color& v, SaveContext&);
};

/// A layer mask is the list of its layer numbers: `"GroundLayer": [9]`.
template <>
struct FieldCodec<LayerMask> : detail::PlainCopy<LayerMask> {
    static void Load(const nlohmann::json& j, LayerMask& v, LoadContext& c) {
        if (!j.is_array()) detail::FailType(c, "a list of layer numbers from 0 to 31", j);
        LayerMask mask;
        for (size_t i = 0; i < j.size(); ++i) {
            auto scope = c.Enter(i);
            int layer = 0;
            FieldCodec<int>::Load(j[i], layer, c);
            if (layer < 0 || layer > 31)
                c.Fail("expected a layer from 0 to 31, got " + std::to_string(layer));
            mask.bits |= 1u << layer;
        }
        v = mask;
    }
    static nlohmann::json Save(const LayerMask& v, SaveContext&) {
        nlohmann::json layers = nlohmann::json::array();
        for (int layer = 0; layer < 32; ++layer) {
            if (v.Contains(layer)) layers.push_back(layer);
        }
        return layers;
    }
};

// --- Lists and records -----------------------------------------------------------------------------

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Load(const nlohmann::json& j, std::vector<T>& v, LoadContext& c) {
        if (!j.is_array()) detail::FailType(c, "an array", j);
        std::vector<T> loaded(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            auto scope = c.Enter(i);
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                FieldCodec<bool>::Load(j[i], b, c);
                loaded[i] = b;
            } else {
                FieldCodec<T>::Load(j[i], loaded[i], c);
            }
        }
        v = std::move(loaded);
    }
    static nlohmann::json Save(const std::vector<T>& v, SaveContext& c) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& item : v) a.push_back(FieldCodec<T>::Save(item, c));
        return a;
    }
    static void Copy(const std::vector<T>& from, std::vector<T>& to, CopyContext& c) {
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) {
                to[i] = from[i];
            } else {
                FieldCodec<T>::Copy(from[i], to[i], c);
            }
        }
    }
};

namespace detail {
/// Loads the members of a JSON object into fields of `owner`, rejecting unknown members.
template <class Owner>
void LoadFields(const FieldList<Owner>& fields, const nlohmann::json& j, Owner& owner, LoadContext& c,
                std::initializer_list<std::string_view> reserved = {}) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool isReserved = false;
        for (auto r : reserved) isReserved = isReserved || it.key() == r;
        if (isReserved) continue;
        const FieldBase<Owner>* field = nullptr;
        for (const auto& f : fields) {
            if (f->GetName() == it.key()) field = f.get();
        }
        auto scope = c.Enter(it.key());
        if (field == nullptr) {
            std::string known;
            for (const auto& f : fields) known += (known.empty() ? "" : ", ") + f->GetName();
            c.Fail("unknown field \"" + it.key() +
                   "\"; expected one of: " + (known.empty() ? "(no fields)" : known));
        }
        field->Load(owner, it.value(), c);
    }
}
}  // namespace detail

template <DescribedRecord T>
struct FieldCodec<T> {
    static void Load(const nlohmann::json& j, T& v, LoadContext& c) {
        if (!j.is_object()) detail::FailType(c, "an object", j);
        detail::LoadFields(RecordFields<T>(), j, v, c);
    }
    static nlohmann::json Save(const T& v, SaveContext& c) {
        nlohmann::json o = nlohmann::json::object();
        for (const auto& f : RecordFields<T>()) o[f->GetName()] = f->Save(v, c);
        return o;
    }
    static void Copy(const T& from, T& to, CopyContext& c) {
        for (const auto& f : RecordFields<T>()) f->Copy(from, to, c);
    }
};

// --- References ------------------------------------------------------------------------------------

/// References are written {"ref": "id"} for an object or its transform, {"ref": "id", "component":
/// "Type", "index": n} for the n-th component of that type on it (index 0 may be left out), {"asset":
/// "path"} for the root of an asset template, or null.
template <class T>
struct FieldCodec<Ref<T>> {
    static constexpr bool kObject = std::is_same_v<T, SceneObject>;
    static constexpr bool kTransform = std::is_same_v<T, Transform>;

    static void Load(const nlohmann::json& j, Ref<T>& v, LoadContext& c) {
        const ClassInfo* type = nullptr;
        int index = 0;
        SceneObject* object = detail::LoadObjectReference(j, c, &type, &index);
        if (object == nullptr) {
            v.Reset();
            return;
        }
        EngineObject* target =
            detail::PickReferenceTarget(object, type, index, kObject, kTransform, &Accepts, Expected(), c);
        v = Ref<T>::FromHandle(target->GetHandle());
    }
    static nlohmann::json Save(const Ref<T>& v, SaveContext& c) {
        return detail::SaveReference(HandleTable::Lookup(v.GetHandle()), kObject || kTransform, c);
    }
    static void Copy(const Ref<T>& from, Ref<T>& to, CopyContext& c) {
        EngineObject* mapped = c.Remap(HandleTable::Lookup(from.GetHandle()));
        to = Ref<T>::FromHandle(mapped ? mapped->GetHandle() : Handle{});
    }

private:
    static bool Accepts(const Component& component) {
        if constexpr (kObject || kTransform) {
            return false;
        } else {
            return dynamic_cast<const T*>(&component) != nullptr;
        }
    }
    static const char* Expected() {
        static const std::string text = [] {
            if constexpr (kObject)
                return std::string("a reference to a scene object");
            else if constexpr (kTransform)
                return std::string("a reference to a scene object's transform");
            else
                return "a reference to a component of type " + detail::ReadableTypeName(typeid(T));
        }();
        return text.c_str();
    }
};

// --- Scene events ----------------------------------------------------------------------------------

class SceneEvent;

/// A scene event's listeners are written as an array of {"target": <reference>, "operation": "Name"},
/// with "argument" for operations that take one.
template <>
struct FieldCodec<SceneEvent> {
    static void Load(const nlohmann::json& j, SceneEvent& v, LoadContext& c);
    static nlohmann::json Save(const SceneEvent& v, SaveContext& c);
    static void Copy(const SceneEvent& from, SceneEvent& to, CopyContext& c);
};

}  // namespace platform
