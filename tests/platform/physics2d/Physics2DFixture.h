#pragma once
// A small engine on a fixed clock with a 2D physics world, and helpers that build boxes in code.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/log/CaptureSink.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/physics2d/RigidBody2D.h"

namespace platform::test {

/// Writes down the 2D contacts and trigger entries its object hears.
class ContactListener2D : public Component {
public:
    std::vector<ContactInfo> contacts;
    std::vector<TriggerInfo> entries;
    void OnContactBegin2D(const ContactInfo& contact) override { contacts.push_back(contact); }
    void OnTriggerEnter2D(const TriggerInfo& trigger) override { entries.push_back(trigger); }
};

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

class Physics2DTest : public ::testing::Test {
protected:
    static EngineOptions Options() {
        EngineOptions options;
        options.clock = std::make_unique<FixedClock>(0.02);
        return options;
    }

    /// A box collider on a new object at `position` (z = 0), without a body: static.
    BoxCollider2D& Box(const std::string& name, Vec2 position, Vec2 size = {1, 1}, int layer = 0,
                       Transform* parent = nullptr) {
        SceneObject& object = engine.CreateObject(name, parent);
        object.SetLayer(layer);
        object.GetTransform().SetPosition(Vec3(position, 0));
        auto* box = object.AddComponent<BoxCollider2D>();
        box->Size = size;
        box->ApplySettings();
        return *box;
    }
    /// A body of `type` on the object; set up before the collider so that the box rides on it at once.
    RigidBody2D& Body(SceneObject& object, BodyType2D type = BodyType2D::Dynamic) {
        auto* body = object.AddComponent<RigidBody2D>();
        body->BodyType = type;
        body->ApplySettings();
        return *body;
    }
    ContactListener2D& Listen(SceneObject& object) { return *object.AddComponent<ContactListener2D>(); }
    static Vec2 Position(const Component& c) { return Vec2(c.GetTransform().GetPosition()); }
    static std::vector<std::string> Names(const std::vector<Ref<BoxCollider2D>>& colliders) {
        std::vector<std::string> names;
        for (const auto& c : colliders) names.push_back(c ? c->GetObject().GetName() : "<gone>");
        return names;
    }

    ScopedLogCapture log;
    Engine engine{Options()};
    PhysicsWorld2D& world = engine.AddSystem(std::make_unique<PhysicsWorld2D>());
};

}  // namespace platform::test
