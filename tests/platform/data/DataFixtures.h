#pragma once
// Component classes, records and enums for the data-layer tests, and helpers to load scene documents
// from memory or from a temporary asset folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "../settings/TempDirectory.h"
#include "platform/core/objects/Scene.h"
#include "platform/core/objects/SceneEvent.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/AssetStore.h"
#include "platform/data/SceneLoader.h"

namespace platform::datatest {

/// What the probes' callbacks and operations did, as "label:what".
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

enum class DataMood { Calm, Angry, Sleepy };
/// An enum scene data can only write as a number.
enum class DataLevel { Low = 0, High = 5 };

}  // namespace platform::datatest

// Names for DataMood, declared before any field of that type is described.
template <>
struct platform::EnumNames<platform::datatest::DataMood> {
    static constexpr std::array<std::pair<datatest::DataMood, const char*>, 3> values = {{
        {datatest::DataMood::Calm, "Calm"},
        {datatest::DataMood::Angry, "Angry"},
        {datatest::DataMood::Sleepy, "Sleepy"},
    }};
};

namespace platform::datatest {

/// A record with a reference inside.
struct DataWaypoint {
    std::string Label;
    float Wait = 0;
    Ref<SceneObject> Target;
    static void Describe(RecordBuilder<DataWaypoint>& r) {
        r.Field("Label", &DataWaypoint::Label).Field("Wait", &DataWaypoint::Wait).AtLeast(0);
        r.Field("Target", &DataWaypoint::Target);
    }
};

class DataTarget;

/// A component with a field of every kind scene data supports.
class DataProbe : public Component {
public:
    bool Flag = false;
    int Count = 0;
    float Speed = 0;
    std::string Label;
    DataMood Mood = DataMood::Calm;
    DataLevel Level = DataLevel::Low;
    Vec2 Size{0, 0};
    Vec3 Offset{0, 0, 0};
    Vec4 Bounds{0, 0, 0, 0};
    Quat Turn{1, 0, 0, 0};
    Color Tint;
    Ref<SceneObject> Other;
    Ref<Transform> Pivot;
    Ref<DataProbe> Peer;
    Ref<DataTarget> Target;
    std::vector<int> Counts;
    std::vector<bool> Flags;
    std::vector<std::string> Names;
    std::vector<Ref<SceneObject>> Others;
    std::vector<DataWaypoint> Route;
    DataWaypoint Home;
    SceneEvent OnHit;

    static void Describe(ClassBuilder<DataProbe>& c) {
        c.Field("Flag", &DataProbe::Flag).Field("Count", &DataProbe::Count).Field("Speed", &DataProbe::Speed);
        c.Field("Label", &DataProbe::Label).Field("Mood", &DataProbe::Mood).Field("Level", &DataProbe::Level);
        c.Field("Size", &DataProbe::Size).Field("Offset", &DataProbe::Offset);
        c.Field("Bounds", &DataProbe::Bounds).Field("Turn", &DataProbe::Turn).Field("Tint", &DataProbe::Tint);
        c.Field("Other", &DataProbe::Other).Field("Pivot", &DataProbe::Pivot).Field("Peer", &DataProbe::Peer);
        c.Field("Target", &DataProbe::Target).Field("Counts", &DataProbe::Counts);
        c.Field("Flags", &DataProbe::Flags).Field("Names", &DataProbe::Names);
        c.Field("Others", &DataProbe::Others)
            .Field("Route", &DataProbe::Route)
            .Field("Home", &DataProbe::Home);
        c.Field("OnHit", &DataProbe::OnHit);
        c.Operation("Ping", &DataProbe::Ping);
    }
    void Ping() { Journal().push_back(Tag() + ":Ping"); }
    void OnSetUp() override { Journal().push_back(Tag() + ":setup"); }

private:
    std::string Tag() const { return Label.empty() ? GetObject().GetName() : Label; }
};

/// A probe of a derived class: it counts as a DataProbe wherever one is asked for.
class DataSpecialProbe : public DataProbe {
public:
    int Extra = 0;
    static void Describe(ClassBuilder<DataSpecialProbe>& c) {
        c.Inherit<DataProbe>();
        c.Field("Extra", &DataSpecialProbe::Extra);
    }
};

/// A target for references and scene events.
class DataTarget : public Component {
public:
    int Hits = 0;
    int Total = 0;
    static void Describe(ClassBuilder<DataTarget>& c) {
        c.Field("Hits", &DataTarget::Hits);
        c.Operation("Hit", &DataTarget::Hit).Operation("Add", &DataTarget::Add);
    }
    void Hit() { ++Hits; }
    void Add(int n) { Total += n; }
    void OnSetUp() override { Journal().push_back(GetObject().GetName() + ":target-setup"); }
};

/// Registers the classes above once.
inline void RegisterDataClasses() {
    static const bool registered = [] {
        ClassRegistry::Global().Register<DataProbe>("DataProbe");
        ClassRegistry::Global().Register<DataSpecialProbe>("DataSpecialProbe");
        ClassRegistry::Global().Register<DataTarget>("DataTarget");
        return true;
    }();
    (void)registered;
}

/// Loads a scene document held in memory, named "data.json" in messages.
inline Result<std::unique_ptr<Scene>> LoadText(const std::string& text, AssetStore* assets = nullptr) {
    RegisterDataClasses();
    return SceneLoader::FromJson(nlohmann::json::parse(text), "data.json", assets);
}

/// `text` written `times` times, for documents nested or repeated past what a person would write.
inline std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

/// The object called `name`; throws (failing the test) when there is none.
inline SceneObject& Named(const Scene& scene, const std::string& name) {
    SceneObject* found = scene.FindByName(name);
    if (found == nullptr) throw std::runtime_error("no object named '" + name + "' in the scene");
    return *found;
}

/// The `index`-th component of class T on the object called `name`.
template <class T>
T& Nth(const Scene& scene, const std::string& name, size_t index = 0) {
    std::vector<T*> all = Named(scene, name).FindAll<T>();
    if (index >= all.size()) throw std::runtime_error("'" + name + "' lacks that component");
    return *all[index];
}

/// Whether two JSON documents are equal, numbers compared to within `tolerance`.
inline ::testing::AssertionResult JsonNear(const nlohmann::json& actual, const nlohmann::json& expected,
                                           double tolerance = 1e-5, const std::string& at = "") {
    auto fail = [&] {
        return ::testing::AssertionFailure()
               << "at '" << at << "': got " << actual.dump() << ", expected " << expected.dump();
    };
    if (actual.is_number() && expected.is_number()) {
        if (std::fabs(actual.get<double>() - expected.get<double>()) > tolerance) return fail();
        return ::testing::AssertionSuccess();
    }
    if (actual.type() != expected.type() || actual.size() != expected.size()) return fail();
    if (actual.is_array()) {
        for (size_t i = 0; i < actual.size(); ++i) {
            auto r = JsonNear(actual[i], expected[i], tolerance, at + "/" + std::to_string(i));
            if (!r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (actual.is_object()) {
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            if (!actual.contains(it.key())) return fail();
            auto r = JsonNear(actual[it.key()], it.value(), tolerance, at + "/" + it.key());
            if (!r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    return actual == expected ? ::testing::AssertionSuccess() : fail();
}

/// An asset folder in a fresh temporary directory.
class AssetFolder {
public:
    AssetFolder() { RegisterDataClasses(); }
    const std::filesystem::path& Root() const { return dir_.Path(); }
    /// Writes <root>/<path>.json, making folders as needed.
    void Write(const std::string& path, const std::string& text) const {
        std::filesystem::path file = Root() / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        testing_support::WriteBytes(file, text);
    }

private:
    testing_support::TempDirectory dir_;
};

}  // namespace platform::datatest
