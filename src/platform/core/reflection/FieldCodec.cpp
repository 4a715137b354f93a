/*
 * Turns JSON values into field values and back, and resolves the references between scene objects,
 * components and asset templates. Loading reads a reference in two steps: the named object is
 * found first, then the target of the kind the field wants is picked from it. Bad data ends in
 * `LoadContext::Fail`, which throws, so the code after a failed test can rely on the value. Saving
 * and loading must count components in the same way, or a written index would come back as another
 * component.
 */
#include "platform/core/reflection/FieldCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/engine/AssetSource.h"
#include "platform/core/objects/Scene.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/json/JsonReader.h"

namespace platform {

// --- Contexts --------------------------------------------------------------------------------------

std::string LoadContext::Pointer() const {
    // Keys are escaped as JSON pointers require, `~` as `~0` and `/` as `~1`, so the path `a/b`,
    // `x` gives `/a~1b/x`. An empty path gives an empty string, which stands for the whole
    // document.
    std::string pointer;
    for (const std::string& key : path_) {
        pointer += '/';
        for (char ch : key) {
            if (ch == '~')
                pointer += "~0";
            else if (ch == '/')
                pointer += "~1";
            else
                pointer += ch;
        }
    }
    return pointer;
}

std::string LoadContext::ObjectPath() const {
    std::string path;
    // Climbs from the current object to its root and puts each name in front; without a current
    // object the path stays empty.
    for (const Transform* t = object_ ? &object_->GetTransform() : nullptr; t != nullptr; t = t->GetParent())
        path = t->GetObject().GetName() + (path.empty() ? "" : "/") + path;
    return path;
}

void LoadContext::Fail(const std::string& message) const {
    throw DataError(file_, Pointer(), message, ObjectPath());
}

void LoadContext::DefineId(const std::string& id, SceneObject& object) {
    // `emplace` does not replace, so a repeated id is noticed here instead of silently redirecting
    // earlier references.
    if (!ids_.emplace(id, &object).second) Fail("the id \"" + id + "\" is used twice in this file");
}

SceneObject& LoadContext::ResolveId(std::string_view id) const {
    auto it = ids_.find(std::string(id));
    if (it == ids_.end())
        Fail("expected the id of an object in this file; there is no object with id \"" + std::string(id) +
             "\"");
    return *it->second;
}

SceneObject& LoadContext::ResolveTemplate(std::string_view path) const {
    if (assets_ == nullptr) Fail("asset templates cannot be used here");
    auto root = assets_->LoadTemplate(path);
    if (!root) Fail(root.error());
    return **root;
}

Component* LoadContext::ResolveComponent(SceneObject& object, const ClassInfo* type, int index) const {
    int seen = 0;
    for (const auto& c : object.GetComponents()) {
        // `seen` grows only on a match, because `&&` skips the increment otherwise. Index 1
        // therefore means the second component that is of `type` or derives from it.
        if (type->IsInstance(*c) && seen++ == index) return c.get();
    }
    return nullptr;
}

std::string SaveContext::IdOf(const EngineObject& object) const {
    auto it = ids_.find(object.GetHandle());
    return it == ids_.end() ? std::string() : it->second;
}

nlohmann::json SaveContext::ReferenceTo(const SceneObject* object) const {
    if (object == nullptr) return nullptr;
    std::string id = IdOf(*object);
    if (!id.empty()) return {{"ref", id}};
    // The root of an asset template is written as the asset.
    const Scene* scene = object->GetScene();
    // Only a root can be written this way, since loading an asset reference yields the template's
    // root. A child without an id falls through to null.
    if (scene != nullptr && !scene->GetAssetPath().empty() && object->GetTransform().GetParent() == nullptr) {
        return {{"asset", scene->GetAssetPath()}};
    }
    return nullptr;
}

nlohmann::json SaveContext::ReferenceTo(const Component* component) const {
    if (component == nullptr) return nullptr;
    const SceneObject& object = component->GetObject();
    nlohmann::json ref = ReferenceTo(&object);
    // Stops here because adding "component" to a null value would make an object with neither
    // "ref" nor "asset", which loading refuses.
    if (ref.is_null()) return ref;
    const ClassInfo& type = component->GetClass();
    int index = 0;
    for (const auto& c : object.GetComponents()) {
        if (c.get() == component) break;
        // Counts with `IsInstance` in component order, as `ResolveComponent` does, so derived
        // classes count too and the index leads back to this component.
        if (type.IsInstance(*c)) ++index;
    }
    ref["component"] = type.GetName();
    if (index != 0) ref["index"] = index;
    return ref;
}

EngineObject* CopyContext::Remap(EngineObject* original) const {
    if (original == nullptr) return nullptr;
    auto it = map_.find(original->GetHandle());
    // An object outside the copied subtree has no entry, so the copy goes on pointing at the
    // original.
    return it == map_.end() ? original : it->second;
}

// --- Scalars, vectors, colours ---------------------------------------------------------------------

namespace detail {

namespace {
std::string Describe(const nlohmann::json& j) {
    return DescribeJsonValue(j);
}
}  // namespace

void FailType(const LoadContext& context, const char* expected, const nlohmann::json& got) {
    context.Fail(std::string("expected ") + expected + ", got " + Describe(got));
}

float LoadFloat(const nlohmann::json& j, LoadContext& context) {
    if (!j.is_number()) FailType(context, "a number", j);
    double d = j.get<double>();
    // The largest float's shortest decimal form (3.4028235e38) lies a little above it and still means it.
    constexpr double kLargest = double(std::numeric_limits<float>::max());
    if (!std::isfinite(d) || std::fabs(d) > kLargest * (1 + 1e-7))
        context.Fail("expected a number in the range of a float");
    // Values inside the small tolerance above are pulled back to the largest float, keeping the
    // conversion in range.
    return float(std::clamp(d, -kLargest, kLargest));
}

nlohmann::json SaveFloat(float value) {
    // JSON has no infinities or NaN: such a value is written as null, which loading refuses by name.
    if (!std::isfinite(value)) return nullptr;
    // Written with the fewest digits that read back as the same float.
    char text[32];
    // Nine significant digits are enough for any float. 0.1f stops at six as `0.1`, while one
    // third needs eight, `0.33333334`.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, double(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    // Parsing the text keeps the short form, and a whole value such as 90.0f becomes the integer
    // 90, which `LoadFloat` accepts as a number.
    return nlohmann::json::parse(text);
}

SceneObject* LoadObjectReference(const nlohmann::json& j, LoadContext& c, const ClassInfo** componentType,
                                 int* componentIndex) {
    *componentType = nullptr;
    *componentIndex = 0;
    if (j.is_null()) return nullptr;
    if (!j.is_object()) FailType(c, "a reference {\"ref\": \"id\"}, {\"asset\": \"path\"} or null", j);
    SceneObject* object = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "ref" && it.key() != "asset" && it.key() != "component" && it.key() != "index") {
            auto scope = c.Enter(it.key());
            c.Fail("unknown key \"" + it.key() +
                   "\" in a reference; expected ref, asset, component or index");
        }
    }
    // The two tests are equal when both keys are present and when both are absent, so this one
    // comparison refuses either case.
    if (j.contains("ref") == j.contains("asset")) {
        c.Fail("expected a reference with either \"ref\" (an object id) or \"asset\" (a template path)");
    }
    if (j.contains("ref")) {
        auto scope = c.Enter("ref");
        const auto& id = j["ref"];
        if (!id.is_string()) FailType(c, "an object id string", id);
        object = &c.ResolveId(id.get<std::string>());
    } else {
        auto scope = c.Enter("asset");
        const auto& path = j["asset"];
        if (!path.is_string()) FailType(c, "an asset path string", path);
        object = &c.ResolveTemplate(path.get<std::string>());
    }
    if (j.contains("component")) {
        auto scope = c.Enter("component");
        const auto& type = j["component"];
        if (!type.is_string()) FailType(c, "a component type name", type);
        *componentType = ClassRegistry::Global().Find(type.get<std::string>());
        if (*componentType == nullptr) c.Fail("unknown component type \"" + type.get<std::string>() + "\"");
    }
    if (j.contains("index")) {
        auto scope = c.Enter("index");
        // The integer codec also takes whole numbers written as decimals: 1.0 is read as 1 and 1.5
        // is refused.
        FieldCodec<int>::Load(j["index"], *componentIndex, c);
        if (*componentIndex < 0) c.Fail("expected an index of 0 or more");
    }
    return object;
}

EngineObject* PickReferenceTarget(SceneObject* object, const ClassInfo* type, int index, bool wantsObject,
                                  bool wantsTransform, bool (*accepts)(const Component&),
                                  const char* expected, LoadContext& c) {
    // A transform field is also given the scene object itself, which is why `SaveReference` is
    // called with `asObject` set for both kinds. `object` must not be null here; the reference
    // codec handles null before calling.
    if (wantsObject || wantsTransform) {
        if (type != nullptr) c.Fail(std::string("expected ") + expected + ", without \"component\"");
        if (index != 0) c.Fail(std::string("expected ") + expected + ", without \"index\"");
        return object;
    }
    if (type != nullptr) {
        Component* component = c.ResolveComponent(*object, type, index);
        if (component == nullptr) {
            c.Fail(std::string("expected ") + expected + "; '" + object->GetName() + "' has no " +
                   type->GetName() + (index > 0 ? " number " + std::to_string(index) : std::string()));
        }
        // The index was counted among components of the named type, and only the one found is
        // tested against the field's own type.
        if (!accepts(*component)) {
            c.Fail(std::string("expected ") + expected + "; a " + type->GetName() + " is not one");
        }
        return component;
    }
    // Without a named type the index counts the components the field accepts, so index 0 is the
    // first that fits.
    int seen = 0;
    for (const auto& component : object->GetComponents()) {
        if (accepts(*component) && seen++ == index) return component.get();
    }
    c.Fail(std::string("expected ") + expected + "; '" + object->GetName() + "' has none");
}

nlohmann::json SaveReference(EngineObject* target, bool asObject, SaveContext& context) {
    if (target == nullptr) return nullptr;
    // The casts are unchecked: `asObject` has to match what the target really is.
    if (asObject) return context.ReferenceTo(static_cast<SceneObject*>(target));
    return context.ReferenceTo(static_cast<Component*>(target));
}

}  // namespace detail

void FieldCodec<Quat>::Load(const nlohmann::json& j, Quat& v, LoadContext& c) {
    if (j.is_array() && j.size() == 4) {
        Vec4 q;
        detail::LoadFloats<4>(j, &q.x, c, "a rotation");
        // Scene data puts w last but this constructor takes it first, so the parts are reordered.
        Quat loaded(q.w, q.x, q.y, q.z);
        // A length near zero has no direction and cannot be normalised; other lengths are
        // accepted, so [0, 0, 0, 2] loads as [0, 0, 0, 1].
        if (glm::length(loaded) < 1e-6f) c.Fail("expected a quaternion [x, y, z, w] of non-zero length");
        v = glm::normalize(loaded);
        return;
    }
    // Everything that is not an array of four comes here, and the loader refuses what is not three
    // numbers with a message naming both forms.
    Vec3 euler;
    detail::LoadFloats<3>(j, &euler.x, c, "Euler angles [x, y, z] in degrees, or a quaternion [x, y, z, w]");
    v = QuatFromEuler(euler);
}

nlohmann::json FieldCodec<Quat>::Save(const Quat& v, SaveContext&) {
    Vec3 euler = EulerFromQuat(v);
    // Round away the noise of the conversion so files stay readable.
    for (int i = 0; i < 3; ++i) euler[i] = std::round(euler[i] * 1e4f) / 1e4f;
    return detail::SaveFloats<3>(&euler.x);
}

void FieldCodec<Color>::Load(const nlohmann::json& j, Color& v, LoadContext& c) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        bool ok = false;
        // Checks length and digits first because `sscanf` alone would let through signs, spaces
        // and trailing text.
        auto hex = [&](size_t len) {
            if (s.size() != len + 1 || s[0] != '#') return false;
            for (size_t i = 1; i < s.size(); ++i) {
                if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
            }
            return true;
        };
        if (hex(6))
            ok = std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3;
        else if (hex(8))
            ok = std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4;
        if (!ok) c.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
        // Bytes are scaled to 0..1, and alpha stays 255 when not given: "#FF8000" gives 1, about
        // 0.502, 0 and 1.
        v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
        detail::FailType(c, "a colour [r, g, b], [r, g, b, a] or \"#RRGGBB\"", j);
    }
    // The last 1 is the alpha of a three-number colour. Array values are not limited to 1, so
    // brighter ones load as they are.
    float rgba[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        auto scope = c.Enter(i);
        rgba[i] = detail::LoadFloat(j[i], c);
    }
    v = {rgba[0], rgba[1], rgba[2], rgba[3]};
}

nlohmann::json FieldCodec<Color>::Save(const Color& v, SaveContext&) {
    // Alpha is written even when it is 1, and a colour read from a string comes back as four
    // numbers.
    return {detail::SaveFloat(v.r), detail::SaveFloat(v.g), detail::SaveFloat(v.b), detail::SaveFloat(v.a)};
}

}  // namespace platform
