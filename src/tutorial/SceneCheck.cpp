/*
 * Walks the tutorials the manager has collected, then the whole scene, and logs whatever would
 * keep a stage or tutorial from running. The first pass checks the start and end trigger of each
 * collected stage and remembers the stage; the second looks up the active tutorials and stages of
 * the scene and warns of those the first pass did not meet. Both passes rest on
 * `Tutorial::Stages`, so the tutorials must have been initialised before the check. It reads and
 * logs, and changes nothing in the scene.
 */
#include "tutorial/SceneCheck.h"

#include <algorithm>
#include <string>

#include "platform/core/objects/Scene.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/log/Log.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialStage.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

/// "stage "Press OK" (object "Stage 2")", the way every message names a stage.
std::string StageText(const TutorialStage& stage) {
    return "Tutorial stage " + Quoted(stage.TutorialStageName) + " (object " +
           Quoted(stage.GetObject().GetName()) + ")";
}

// Searches the reflection table for the name; a number that stands for no enumerator, such as 9
// read from data, gives "unknown" instead of a null pointer.
const char* KindName(TriggerType kind) {
    for (const auto& [value, name] : platform::EnumNames<TriggerType>::values) {
        if (value == kind) return name;
    }
    return "unknown";
}

/// The field of the start (or end) trigger that its kind needs and that is missing, empty when the
/// kind needs nothing or has what it needs. A distance record needs both of its objects.
std::string MissingTarget(const TutorialStage& stage, bool start) {
    const std::string which = start ? "Start" : "End";
    switch (start ? stage.StageStartTrigger : stage.StageEndTrigger) {
        case TriggerType::Collision: {
            const TutorialColliderTrigger& record =
                start ? stage.StartCollisionTarget : stage.EndCollisionTarget;
            // The chosen dimension decides: a record with `Collider2D` set and just the 3D
            // collider filled in still yields "StartCollisionTarget.YourCollider2D".
            if (record.HasCollider()) return {};
            return which + "CollisionTarget." + (record.Collider2D ? "YourCollider2D" : "YourCollider");
        }
        case TriggerType::ButtonClick:
            return (start ? stage.StartButtonTarget : stage.EndButtonTarget) ? std::string()
                                                                             : which + "ButtonTarget";
        case TriggerType::Event:
            return (start ? stage.StartEventTriggerTarget : stage.EndEventTriggerTarget)
                       ? std::string()
                       : which + "EventTriggerTarget";
        case TriggerType::Distance: {
            const TutorialDistanceTrigger& record =
                start ? stage.StartDistanceTriggerTarget : stage.EndDistanceTriggerTarget;
            const bool a = bool(record.A);
            const bool b = bool(record.B);
            if (a && b) return {};
            const std::string field = which + "DistanceTriggerTarget.";
            // The " and " between the two fields is also what `CheckTriggers` looks for to choose
            // between "is" and "are".
            if (!a && !b) return field + "A and " + field + "B";
            return field + (a ? "B" : "A");
        }
        case TriggerType::None:  // reported by the stage itself when it is wired
        case TriggerType::AutomaticRun:
        case TriggerType::ManualCall:
            break;
    }
    // Reached by the kinds that need no target and by a value outside the enum; the empty text
    // means nothing to report.
    return {};
}

// Start and end are judged apart, so a stage that lacks both targets gets two errors.
void CheckTriggers(const TutorialStage& stage) {
    for (const bool start : {true, false}) {
        const std::string missing = MissingTarget(stage, start);
        if (missing.empty()) continue;
        const TriggerType kind = start ? stage.StageStartTrigger : stage.StageEndTrigger;
        const bool several = missing.find(" and ") != std::string::npos;
        platform::Log::Error(StageText(stage) + ": Stage" + (start ? "Start" : "End") + "Trigger is " +
                                 KindName(kind) + " but " + missing + (several ? " are" : " is") +
                                 " not set, so the stage can never " + (start ? "start" : "complete"),
                             stage.GetObject());
    }
}

}  // namespace

void CheckTutorialScene(const TutorialManager& manager) {
    const platform::SceneObject& managerObject = manager.GetObject();
    // Plain pointers are enough here: they are compared while this call lasts and are not kept.
    std::vector<const TutorialStage*> runs;
    for (const platform::Ref<Tutorial>& tutorial : manager.Tutorials) {
        if (!tutorial) continue;
        for (const platform::Ref<TutorialStage>& stage : tutorial->Stages) {
            if (!stage) continue;
            runs.push_back(stage.Get());
            CheckTriggers(*stage);
        }
    }

    const platform::Scene* scene = managerObject.GetScene();
    // Without a scene there is nothing to search for strays; the trigger errors above have been
    // logged by then.
    if (scene == nullptr) return;
    const std::string managerText = "the TutorialManager on " + Quoted(managerObject.GetName());
    std::vector<const Tutorial*> strays;
    for (const Tutorial* tutorial : scene->FindAllActive<Tutorial>()) {
        const bool collected =
            std::any_of(manager.Tutorials.begin(), manager.Tutorials.end(),
                        [&](const platform::Ref<Tutorial>& t) { return t.Get() == tutorial; });
        if (collected) continue;
        // Strays are gathered in full before the stage loop below, which needs the list to leave
        // out their stages.
        strays.push_back(tutorial);
        platform::Log::Warning("Tutorial " + Quoted(tutorial->TutorialName) + " (object " +
                                   Quoted(tutorial->GetObject().GetName()) + ") is not below " + managerText +
                                   ", so it never runs",
                               tutorial->GetObject());
    }
    for (const TutorialStage* stage : scene->FindAllActive<TutorialStage>()) {
        if (std::find(runs.begin(), runs.end(), stage) != runs.end()) continue;
        // A stage of a tutorial that never runs is covered by that tutorial's report.
        const Tutorial* owner = stage->GetObject().FindInAncestors<Tutorial>();
        if (owner != nullptr && std::find(strays.begin(), strays.end(), owner) != strays.end()) continue;
        // Objects are compared by address, since two objects may share a name.
        const std::string where = &stage->GetObject() == &managerObject
                                      ? " is on the TutorialManager's own object, not below a Tutorial"
                                      : " is not below any Tutorial of " + managerText;
        platform::Log::Warning(StageText(*stage) + where + ", so it never runs", stage->GetObject());
    }
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
