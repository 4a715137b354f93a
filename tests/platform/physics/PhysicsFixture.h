#pragma once
// A small engine on the fixed step with a 3D physics world, and helpers that build bodies and colliders.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/log/CaptureSink.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

namespace platform::test {

inline EngineOptions PhysicsOptions() {
    EngineOptions options;
    options.clock = std::make_unique<FixedClock>(0.02);
    return options;
}

/// Counts the contact beginnings and trigger entries its object hears.
class HitCounter : public Component {
public:
    int contacts = 0;
    int triggers = 0;
    ContactInfo lastContact;
    TriggerInfo lastTrigger;
    void OnContactBegin(const ContactInfo& c) override {
        ++contacts;
        lastContact = c;
    }
    void OnTriggerEnter(const TriggerInfo& t) override {
        ++triggers;
        lastTrigger = t;
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() : world(engine.AddSystem(std::make_unique<PhysicsWorld3D>())) {}

    SceneObject& At(const std::string& name, Vec3 position, Transform* parent = nullptr) {
        SceneObject& o = engine.CreateObject(name, parent);
        o.GetTransform().SetPosition(position);
        return o;
    }
    /// A static box collider.
    SceneObject& StaticBox(const std::string& name, Vec3 position, Vec3 size, int layer = 0) {
        SceneObject& o = At(name, position);
        o.SetLayer(layer);
        o.AddComponent<BoxCollider>()->Size = size;
        return o;
    }
    /// A dynamic sphere body.
    RigidBody& Ball(const std::string& name, Vec3 position, float radius = 0.5f, float mass = 1) {
        SceneObject& o = At(name, position);
        o.AddComponent<SphereCollider>()->Radius = radius;
        auto* body = o.AddComponent<RigidBody>();
        body->Mass = mass;
        return *body;
    }
    /// A kinematic body without colliders, to hold joints to.
    RigidBody& Holder(const std::string& name, Vec3 position) {
        auto* body = At(name, position).AddComponent<RigidBody>();
        body->SetIsKinematic(true);
        return *body;
    }
    Vec3 PositionOf(const Component& c) const { return c.GetTransform().GetPosition(); }

    ScopedLogCapture log;
    Engine engine{PhysicsOptions()};
    PhysicsWorld3D& world;
};

}  // namespace platform::test
