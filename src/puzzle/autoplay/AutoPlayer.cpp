#include "puzzle/autoplay/AutoPlayer.h"

#include <algorithm>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "puzzle/InputManager.h"
#include "puzzle/Jelly.h"
#include "puzzle/LevelSolver.h"
#include "puzzle/SlotManager.h"
#include "shell/SceneManagement.h"
#include "shell/managers/GameManager.h"

namespace jelly {

using platform::Vec3;

namespace {

/// The pause after a win before "Next" is pressed, and after a drop before the next press.
constexpr double kPauseAfterWin = 1.0;
constexpr double kPauseAfterDrop = 0.1;
constexpr double kPauseAfterMiss = 0.3;
constexpr double kRestAfterFailedDrag = 4.0;

std::vector<Jelly*> FieldJellies(const platform::Scene& scene) {
    std::vector<Jelly*> found = scene.FindAllActive<Jelly>();
    std::erase_if(found, [](const Jelly* j) { return !j->IsLive() || j->Disabled() || j->Selected(); });
    return found;
}

int FreeWaitingSlots(const SlotManager& slots) {
    int free = 0;
    for (const platform::Ref<Slot>& slot : slots.Slots) free += slot && !slot->IsFull() ? 1 : 0;
    return free;
}

}  // namespace

double AutoPlayer::SecondsInLevel() const {
    return engine_.GetTime().Time() - levelStartTime_;
}

platform::Vec2 AutoPlayer::ScreenPoint(Vec3 world) const {
    const platform::Camera* camera = platform::Camera::Main();
    if (camera == nullptr) return {0, 0};
    Vec3 screen = camera->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

bool AutoPlayer::PressButton(const std::string& name) {
    platform::Button* button = platform::Button::FindLive(engine_.GetScene(), name);
    return button != nullptr && button->Press();
}

void AutoPlayer::Release(double pause) {
    pointer_.pressed = false;
    phase_ = Phase::Idle;
    target_.Reset();
    resumeAt_ = engine_.GetTime().Time() + pause;
}

void AutoPlayer::BeginFrame() {
    if (done_) {
        pointer_.pressed = false;
        return;
    }
    GameManager* game = GameManager::Instance();
    if (game == nullptr) return;
    const double now = engine_.GetTime().Time();
    switch (game->GameStatus) {
        case GameStatus::Null:
            // Only once the scene has had its first frame, as a person sees the menu: the queue of pipes
            // is built then.
            if (SlotManager* slots = SlotManager::Instance();
                slots != nullptr && slots->GetCurrentPipe() != nullptr) {
                if (PressButton("Play")) Play();
            }
            return;
        case GameStatus::Playing:
            // After the title, each level starts by itself as soon as its scene is there.
            if (!playing_) Play();
            Drive();
            return;
        case GameStatus::Win:
        case GameStatus::GameOver: {
            if (playing_) {
                playing_ = false;
                pointer_.pressed = false;
                phase_ = Phase::Idle;
                Outcome outcome{SceneManagement::loadLastIndex(), game->GameStatus == GameStatus::Win,
                                engine_.GetTime().FrameCount() - levelStartFrame_, now - levelStartTime_,
                                drops_};
                outcomes_.push_back(outcome);
                if (onOutcome_) onOutcome_(outcome);
                if (!outcome.won || (levelsToPlay_ > 0 && int(outcomes_.size()) >= levelsToPlay_)) {
                    done_ = true;
                    return;
                }
                nextPressAt_ = now + kPauseAfterWin;
            }
            if (game->GameStatus == GameStatus::Win && now >= nextPressAt_ && PressButton("Next"))
                nextPressAt_ = -1;
            return;
        }
        default:
            return;
    }
}

void AutoPlayer::Play() {
    playing_ = true;
    levelStartFrame_ = engine_.GetTime().FrameCount();
    levelStartTime_ = engine_.GetTime().Time();
    drops_ = 0;
    phase_ = Phase::Idle;
    resting_.clear();
    resumeAt_ = levelStartTime_ + kPauseAfterMiss;
    plan_.clear();
    planned_ = {};
    planStep_ = 0;
    climbing_ = false;
    if (style_ != Style::Sensible) return;
    const SlotManager* slots = SlotManager::Instance();
    if (slots == nullptr) return;
    std::vector<Jelly*> jellies;
    const LevelModel model = LevelModel::FromScene(*slots, jellies);
    planned_ = planner_(model);
    if (planned_.order.empty()) {
        platform::Log::Info("autoplay: no plan for this level (" + VerdictName(planned_.verdict) +
                            "); the jellies of the current pipe's colour are taken first");
        return;
    }
    for (size_t j : planned_.order) plan_.emplace_back(jellies[j]);
    clearHeight_ = -std::numeric_limits<float>::max();
    for (const LevelModel::Piece& piece : model.jellies) clearHeight_ = std::max(clearHeight_, piece.place.y);
    clearHeight_ += kClearance;
}

Jelly* AutoPlayer::NextPlanned() {
    while (planStep_ < plan_.size()) {
        Jelly* j = plan_[planStep_].Get();
        if (j != nullptr && j->IsLive() && !j->Disabled()) return j;
        ++planStep_;  // placed (or gone): on to the next
    }
    return nullptr;
}

Jelly* AutoPlayer::ChooseJelly() const {
    const SlotManager* slots = SlotManager::Instance();
    if (slots == nullptr) return nullptr;
    const Pipe* pipe = slots->GetCurrentPipe();
    if (pipe == nullptr || pipe->PipeIsFull()) return nullptr;  // wait while a full pipe leaves
    const double now = engine_.GetTime().Time();
    const Vec3 zone = slots->GetTransform().GetPosition();

    std::vector<Jelly*> field = FieldJellies(engine_.GetScene());
    std::erase_if(field, [&](const Jelly* j) {
        auto it = resting_.find(j);
        return it != resting_.end() && it->second > now;
    });
    auto nearest = [&](auto&& accept) -> Jelly* {
        Jelly* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (Jelly* j : field) {
            if (!accept(*j)) continue;
            float d = glm::distance(j->GetCenter()->GetTransform().GetPosition(), zone);
            if (d < bestDistance) {
                bestDistance = d;
                best = j;
            }
        }
        return best;
    };
    const JellyColor current = pipe->JellyColor;
    if (style_ == Style::Careless) {
        if (Jelly* other = nearest([&](const Jelly& j) { return j.JellyColor != current; })) return other;
        return nearest([&](const Jelly& j) { return j.JellyColor == current; });
    }
    if (Jelly* match = nearest([&](const Jelly& j) { return j.JellyColor == current; })) return match;
    // None of this colour left in the field: the rest are on their way or waiting. When the field has
    // nothing for the current pipe at all, park a jelly of the next pipe's colour, keeping a slot spare.
    if (FreeWaitingSlots(*slots) < 2) return nullptr;
    const auto& pipes = slots->GetPipes();
    const size_t next = size_t(slots->GetCurrentPipeIndex()) + 1;
    if (next >= pipes.size() || !pipes[next]) return nullptr;
    const JellyColor upcoming = pipes[next]->JellyColor;
    int waitingOfCurrent = 0;
    for (const platform::Ref<Slot>& slot : slots->Slots) {
        if (slot && slot->IsFull() && slot->MyObject->JellyColor == current) ++waitingOfCurrent;
    }
    if (waitingOfCurrent > 0) return nullptr;
    return nearest([&](const Jelly& j) { return j.JellyColor == upcoming; });
}

void AutoPlayer::Drive() {
    const double now = engine_.GetTime().Time();
    const SlotManager* slots = SlotManager::Instance();
    const InputManager* input = InputManager::Instance();
    if (slots == nullptr || input == nullptr) return;
    Jelly* jelly = target_.Get();

    switch (phase_) {
        case Phase::Idle: {
            if (now < resumeAt_) return;
            climbing_ = false;
            if (!plan_.empty()) {
                // The plan holds while the queue is played as it assumes: wait while a full pipe leaves.
                const Pipe* pipe = slots->GetCurrentPipe();
                if (pipe == nullptr || pipe->PipeIsFull()) return;
                jelly = NextPlanned();
                climbing_ = jelly != nullptr;
            } else {
                jelly = ChooseJelly();
            }
            if (jelly == nullptr) return;
            // Press on the point nearest the drop zone: the one least likely covered by a neighbour.
            const Vec3 zone = slots->GetTransform().GetPosition();
            const JellyPoint* press = nullptr;
            float best = std::numeric_limits<float>::max();
            for (const platform::Ref<JellyPoint>& point : jelly->Points) {
                if (!point) continue;
                float d = glm::distance(point->GetTransform().GetPosition(), zone);
                if (d < best) {
                    best = d;
                    press = point.Get();
                }
            }
            if (press == nullptr) return;
            target_ = jelly;
            finger_ = press->GetTransform().GetPosition();
            pointer_ = {true, ScreenPoint(finger_)};
            phase_ = Phase::Pressed;
            phaseStart_ = now;
            return;
        }
        case Phase::Pressed:
            if (jelly == nullptr || input->GetSelectedJelly() != jelly) {
                if (jelly != nullptr) resting_[jelly] = now + kPauseAfterMiss;
                Release(kPauseAfterMiss);
                return;
            }
            phase_ = Phase::Dragging;
            phaseStart_ = now;
            [[fallthrough]];
        case Phase::Dragging: {
            if (jelly == nullptr || jelly->Disabled()) {
                ++drops_;
                Release(kPauseAfterDrop);
                return;
            }
            if (now - phaseStart_ > kDragPatience) {
                // A planned jelly is tried again (the plan needs it next); others rest a while.
                if (plan_.empty()) resting_[jelly] = now + kRestAfterFailedDrag;
                Release(kPauseAfterMiss);
                return;
            }
            Vec3 zone = slots->GetTransform().GetPosition();
            if (climbing_) {
                // Up the jelly's own column first, clear of the field, then across to the drop zone.
                const Vec3 centre = jelly->GetCenter()->GetTransform().GetPosition();
                if (centre.y < clearHeight_ - 0.25f) {
                    zone = {centre.x, clearHeight_, 0};
                } else {
                    climbing_ = false;
                }
            }
            const Vec3 toward = zone - finger_;
            const float step = kFingerSpeed * engine_.GetTime().DeltaTime();
            const float length = glm::length(toward);
            finger_ = length <= step ? zone : finger_ + toward / length * step;
            pointer_.position = ScreenPoint(finger_);
            return;
        }
    }
}

}  // namespace jelly
