// The collision and distance records of tutorial stages.

#include <glm/geometric.hpp>

#include "platform/core/objects/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/RigidBody2D.h"
#include "tutorial/CollisionListener.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialColliderTrigger.h"
#include "tutorial/TutorialDistanceTrigger.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialStage.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

namespace {

/// Stage `stageIndex` of the manager's tutorial `tutorialIndex`, or null.
TutorialStage* StageAt(int tutorialIndex, int stageIndex) {
    const TutorialManager* manager = TutorialManager::Instance.Get();
    return manager != nullptr ? manager->StageAt(tutorialIndex, stageIndex) : nullptr;
}

/// The name of that stage, for messages; empty when there is none.
std::string StageName(int tutorialIndex, int stageIndex) {
    const TutorialStage* stage = StageAt(tutorialIndex, stageIndex);
    return stage != nullptr ? stage->TutorialStageName : std::string();
}

}  // namespace

bool TutorialColliderTrigger::HasCollider() const {
    return Collider2D ? YourCollider2D.Get() != nullptr : YourCollider.Get() != nullptr;
}

void TutorialColliderTrigger::Initialize(int tutorialIndex, int stageIndex, bool startTheStage) {
    platform::Component* collider = Collider2D ? static_cast<platform::Component*>(YourCollider2D.Get())
                                               : static_cast<platform::Component*>(YourCollider.Get());
    if (collider == nullptr) {
        TutorialManager::Report("Stage: " + StageName(tutorialIndex, stageIndex) +
                                    ", the collision trigger has no " +
                                    (Collider2D ? "YourCollider2D" : "YourCollider") + "; nothing is wired",
                                nullptr, DebugType::Error);
        return;
    }
    platform::SceneObject& object = collider->GetObject();

    // The tag callback goes through the manager's lookups, which act only while the stage is the
    // current one. It compares with this record's tag as it is at the contact, and lives as long as the
    // stage that holds the record; a record outside any stage keeps its tag as it is now.
    TutorialStage* stage = StageAt(tutorialIndex, stageIndex);
    if (stage != nullptr && &stage->StartCollisionTarget != this && &stage->EndCollisionTarget != this) {
        stage = nullptr;
    }
    const std::string* liveTag = stage != nullptr ? &CollisionTag : nullptr;
    auto onTag = [liveTag, keptTag = CollisionTag, tutorialIndex, stageIndex,
                  startTheStage](std::string other) {
        if (other != (liveTag != nullptr ? *liveTag : keptTag)) return;
        TutorialManager* manager = TutorialManager::Instance.Get();
        if (manager == nullptr) return;
        if (startTheStage) {
            manager->StageStarted(tutorialIndex, stageIndex);
        } else {
            manager->StageCompleted(tutorialIndex, stageIndex);
        }
    };

    // Contacts are reported only for colliders on a body: one is added where there is none. It is
    // kinematic, so the watched object stays where the scene put it.
    if (Collider2D) {
        if (object.Find<platform::RigidBody2D>() == nullptr) {
            auto* body = object.AddComponent<platform::RigidBody2D>();
            body->BodyType = platform::BodyType2D::Kinematic;
            body->ApplySettings();
            TutorialManager::Report("Added rigidbody2D to Target Collider(name:" + object.GetName() +
                                        ") 2D in stage '" + StageName(tutorialIndex, stageIndex) + "'",
                                    &object, DebugType::Info);
        }
    } else if (object.Find<platform::RigidBody>() == nullptr) {
        object.AddComponent<platform::RigidBody>()->SetIsKinematic(true);
        TutorialManager::Report("Added rigidbody to Target Collider(name:" + object.GetName() +
                                    ") in stage '" + StageName(tutorialIndex, stageIndex) + "'",
                                &object, DebugType::Info);
    }

    CollisionListener* listener = object.Find<CollisionListener>();
    if (listener == nullptr) listener = object.AddComponent<CollisionListener>();
    const platform::EngineObject& owner = stage != nullptr
                                              ? static_cast<const platform::EngineObject&>(*stage)
                                              : static_cast<const platform::EngineObject&>(*listener);

    if (Collider2D) {
        auto* box = YourCollider2D.Get();
        if (box->IsTrigger != IsTrigger) {
            box->IsTrigger = IsTrigger;
            box->ApplySettings();
        }
        (IsTrigger ? listener->OnTrigger2D : listener->OnCollision2D).AddBound(owner, onTag);
    } else {
        auto* shape = YourCollider.Get();
        if (shape->IsTrigger != IsTrigger) {
            shape->IsTrigger = IsTrigger;
            shape->ApplySettings();
        }
        (IsTrigger ? listener->OnTrigger : listener->OnCollision).AddBound(owner, onTag);
    }
}

void TutorialDistanceTrigger::CheckDistance() {
    if (_isCompleted) return;
    const platform::SceneObject* a = A.Get();
    const platform::SceneObject* b = B.Get();
    if (a == nullptr || b == nullptr) {
        TutorialManager::Report(
            std::string("Tutorial Distance Trigger Error: ") + (a == nullptr ? "A" : "B") + " is null !!",
            a != nullptr ? a : b, DebugType::Error);
        return;
    }
    const float distance = glm::distance(a->GetTransform().GetPosition(), b->GetTransform().GetPosition());
    if (distance < MinDistance) {
        OnApproached.Invoke();
        _isCompleted = true;
        if (TutorialManager* manager = TutorialManager::Instance.Get()) {
            manager->OnUpdate.Remove(*this, &TutorialDistanceTrigger::CheckDistance);
        }
    }
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
