#include "puzzle/autoplay/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iomanip>
#include <limits>
#include <sstream>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/objects/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "puzzle/InputManager.h"
#include "puzzle/Jelly.h"
#include "puzzle/JellySkin.h"
#include "puzzle/LevelSolver.h"
#include "puzzle/SlotManager.h"
#include "shell/managers/GameManager.h"
#include "shell/managers/SceneManagement.h"

namespace jelly {

std::string AutoPlayer::Outcome::Describe() const {
    std::ostringstream out;
    out << "level " << level << ": " << (won ? "won" : "lost") << " in " << frames << " frames ("
        << std::fixed << std::setprecision(2) << seconds << " s of game time, " << drops << " drops)";
    return out.str();
}

using platform::Vec3;

namespace {

/// The pause after a win before "Next" is pressed, and after a drop before the next press.
constexpr double kPauseAfterWin = 1.0;
constexpr double kPauseAfterDrop = 0.1;
constexpr double kPauseAfterMiss = 0.3;
// Long beside the other pauses, so other jellies get a turn before the one that failed.
constexpr double kRestAfterFailedDrag = 4.0;

// Serves both the choice of a target and the obstacles of `WayOut`, so a placed or held jelly is
// neither picked nor steered around.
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

// Ends a press or drag, whether it succeeded or not. The pointer, phase and target are reset
// together, so the next `Drive` starts from idle with no stale jelly, and does nothing until the
// pause is over. Counting a drop is left to the caller.
void AutoPlayer::Release(double pause) {
    pointer_.pressed = false;
    phase_ = Phase::Idle;
    target_.Reset();
    resumeAt_ = engine_.GetTime().Time() + pause;
}

void AutoPlayer::BeginFrame() {
    if (done_) {
        // Keeps the pointer up on every later frame, so no press outlasts the end of play.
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
                // The level's records start only when the press was accepted; otherwise the next
                // frame tries again.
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
            // The status can stay at win or game over for many frames; clearing `playing_` on the
            // first of them makes the outcome count once.
            if (playing_) {
                playing_ = false;
                pointer_.pressed = false;
                phase_ = Phase::Idle;
                Outcome outcome{SceneManagement::loadLastIndex(), game->GameStatus == GameStatus::Win,
                                engine_.GetTime().FrameCount() - levelStartFrame_, now - levelStartTime_,
                                drops_};
                outcomes_.push_back(outcome);
                if (onOutcome_) onOutcome_(outcome);
                // The outcome is already stored and reported here, so with a limit of 5 the fifth
                // win is included and then stops the player. A loss stops it whatever the limit.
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
    fieldLeft_ = std::numeric_limits<float>::max();
    fieldRight_ = -std::numeric_limits<float>::max();
    for (const LevelModel::Piece& piece : model.jellies) {
        clearHeight_ = std::max(clearHeight_, piece.place.y);
        fieldLeft_ = std::min(fieldLeft_, piece.place.x);
        fieldRight_ = std::max(fieldRight_, piece.place.x);
    }
    clearHeight_ += kClearance;
}

// Returns the same jelly until it has been placed or has gone, without stepping past it. A failed
// drag is therefore retried in plan order.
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
    // A jelly with another above it (or frozen) stays in its place until that one is taken (or it thaws);
    // the rest not for a while. Colours are compared as the player sees them.
    std::erase_if(field, [&](const Jelly* j) {
        auto it = resting_.find(j);
        return j->Held() || (it != resting_.end() && it->second > now);
    });
    std::sort(field.begin(), field.end(), [&](const Jelly* a, const Jelly* b) {
        return glm::distance(a->GetCenter()->GetTransform().GetPosition(), zone) <
               glm::distance(b->GetCenter()->GetTransform().GetPosition(), zone);
    });
    // The nearest that can get out to the zone.
    auto nearest = [&](auto&& accept) -> Jelly* {
        for (Jelly* j : field) {
            if (accept(*j) && !WayOut(*j).empty()) return j;
        }
        return nullptr;
    };
    const JellyColor current = pipe->JellyColor;
    if (style_ == Style::Careless) {
        if (Jelly* other = nearest([&](const Jelly& j) { return j.SeenColour() != current; })) return other;
        return nearest([&](const Jelly& j) { return j.SeenColour() == current; });
    }
    if (Jelly* match = nearest([&](const Jelly& j) { return j.SeenColour() == current; })) return match;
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
    return nearest([&](const Jelly& j) { return j.SeenColour() == upcoming; });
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
            bool planned = false;
            if (!plan_.empty()) {
                // The plan holds while the queue is played as it assumes: wait while a full pipe leaves.
                const Pipe* pipe = slots->GetCurrentPipe();
                if (pipe == nullptr || pipe->PipeIsFull()) return;
                jelly = NextPlanned();
                planned = true;
            } else {
                jelly = ChooseJelly();
            }
            if (jelly == nullptr) return;
            finger_ = PressPoint(*jelly);
            if (planned) {
                // A planned jelly is the top of its column: up the column first, clear of the field, then
                // across to the drop zone.
                // Where the zone stands beside the field and lower than that (a wide window), it goes
                // across above the field to its edge first, so as not to cut over the field's top corner.
                const Vec3 zone = slots->GetTransform().GetPosition();
                way_ = {Vec3{finger_.x, clearHeight_, 0}};
                if (zone.y < clearHeight_ && (zone.x < fieldLeft_ || zone.x > fieldRight_)) {
                    const float edge =
                        zone.x < fieldLeft_ ? fieldLeft_ - kClearance : fieldRight_ + kClearance;
                    way_.push_back({edge, clearHeight_, 0});
                }
                way_.push_back(zone);
            } else {
                way_ = WayOut(*jelly);
            }
            wayStep_ = 0;
            if (way_.empty()) return;
            target_ = jelly;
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
            // Along the way out, one waypoint after another.
            float step = kFingerSpeed * engine_.GetTime().DeltaTime();
            while (step > 0 && wayStep_ < way_.size()) {
                const Vec3 toward = way_[wayStep_] - finger_;
                const float length = glm::length(toward);
                if (length <= step) {
                    finger_ = way_[wayStep_++];
                    step -= length;
                } else {
                    finger_ += toward / length * step;
                    step = 0;
                }
            }
            pointer_.position = ScreenPoint(finger_);
            // Let go over the zone, where the zone takes a jelly only then.
            if (slots->TakeOnRelease && slots->InZone(jelly->GetCenter()->GetTransform().GetPosition())) {
                pointer_.pressed = false;
                phase_ = Phase::LettingGo;
                phaseStart_ = now;
            }
            return;
        }
        case Phase::LettingGo:
            if (jelly == nullptr || jelly->Disabled()) {
                ++drops_;
                Release(kPauseAfterDrop);
            } else if (now - phaseStart_ > InputManager::kUnselectDelay + kPauseAfterDrop) {
                // Not taken (no room for it): it floats back, and the fail check decides.
                Release(kPauseAfterMiss);
            }
            return;
    }
}

Vec3 AutoPlayer::PressPoint(const Jelly& j) {
    const Vec3 centre = j.GetCenter()->GetTransform().GetPosition();
    const JellySkin* skin = j.GetObject().Find<JellySkin>();
    if (skin == nullptr || skin->GetOutline().empty()) return centre;
    // Both corners start at the centre, so `low` never exceeds `high`, as the distributions below
    // require.
    platform::Vec2 low{centre.x, centre.y}, high = low;
    for (const platform::Vec2& p : skin->GetOutline()) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    std::uniform_real_distribution<float> x(low.x, high.x), y(low.y, high.y);
    // Draws from the outline's bounding box until a point lies on the body. The limit bounds the
    // work for thin shapes, and the centre serves as the fallback.
    for (int attempt = 0; attempt < 64; ++attempt) {
        // Braces evaluate from left to right, so x is drawn before y and a fixed seed repeats the
        // same points.
        const platform::Vec2 p{x(random_), y(random_)};
        if (skin->Covers(p)) return {p.x, p.y, centre.z};
    }
    return centre;
}

// Runs a breadth-first search over a grid of 0.1 units, in which cells too near another jelly are
// closed, and then walks back from the goal. An empty result means that no route exists.
std::vector<Vec3> AutoPlayer::WayOut(const Jelly& j) const {
    const SlotManager* slots = SlotManager::Instance();
    if (slots == nullptr) return {};
    const Vec3 start = j.GetCenter()->GetTransform().GetPosition();
    const Vec3 zone = slots->GetTransform().GetPosition();
    // Where the centre may go: far enough from every other jelly in the field for the core and their
    // balls, on a grid over the field.
    constexpr float kCell = 0.1f;
    // Hides the class constant of the same name, which is the lift height of planned jellies; here
    // it is the smallest distance between centres.
    constexpr float kClearance = Jelly::kCoreRadius + 0.47f;
    std::vector<platform::Vec2> others;
    platform::Vec2 low = glm::min(platform::Vec2(start), platform::Vec2(zone));
    platform::Vec2 high = glm::max(platform::Vec2(start), platform::Vec2(zone));
    for (const Jelly* other : FieldJellies(engine_.GetScene())) {
        if (other == &j) continue;
        const Vec3 c = other->GetCenter()->GetTransform().GetPosition();
        others.push_back({c.x, c.y});
        low = glm::min(low, others.back());
        high = glm::max(high, others.back());
    }
    // The box so far just encloses the start, the zone and the other jellies; the margin leaves
    // room to pass around the outermost ones.
    low -= platform::Vec2(2.0f);
    high += platform::Vec2(2.0f);
    // Counts grid points, one more than the intervals: a width of 6.05 needs 61 intervals and so
    // 62 points.
    const int w = int(std::ceil((high.x - low.x) / kCell)) + 1,
              h = int(std::ceil((high.y - low.y) / kCell)) + 1;
    auto at = [&](int x, int y) { return low + platform::Vec2(float(x), float(y)) * kCell; };
    std::vector<uint8_t> open(size_t(w) * size_t(h), 1);
    for (const platform::Vec2& c : others) {
        // Limits the scan to a square around the jelly, clamped to the grid. The square is
        // generous, and the distance test below decides which cells close.
        const int x0 = std::max(0, int((c.x - kClearance - low.x) / kCell)),
                  x1 = std::min(w - 1, int((c.x + kClearance - low.x) / kCell) + 1);
        const int y0 = std::max(0, int((c.y - kClearance - low.y) / kCell)),
                  y1 = std::min(h - 1, int((c.y + kClearance - low.y) / kCell) + 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (glm::distance(at(x, y), c) < kClearance) open[size_t(y) * size_t(w) + size_t(x)] = 0;
    }
    auto cellOf = [&](Vec3 p) {
        // Rounds to the nearest grid point; the clamp keeps the index valid at the edges.
        return std::pair{std::clamp(int(std::lround((p.x - low.x) / kCell)), 0, w - 1),
                         std::clamp(int(std::lround((p.y - low.y) / kCell)), 0, h - 1)};
    };
    const auto [sx, sy] = cellOf(start);
    const auto [gx, gy] = cellOf(zone);
    // Holds each cell's predecessor, with -1 for a cell not yet reached, so it doubles as the
    // visited mark.
    std::vector<int> from(open.size(), -1);
    std::deque<int> queue;
    const int first = sy * w + sx, goal = gy * w + gx;
    // The start is its own predecessor and thus counts as reached. It is not tested against
    // `open`, so a jelly touching its neighbours can still set out, while every later cell must be
    // open.
    from[size_t(first)] = first;
    queue.push_back(first);
    while (!queue.empty() && from[size_t(goal)] < 0) {
        const int cell = queue.front();
        queue.pop_front();
        const int cx = cell % w, cy = cell / w;
        // All eight neighbours cost one step, so the route has the fewest steps, which need not be
        // the shortest length.
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = cx + dx, ny = cy + dy;
                if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                const int next = ny * w + nx;
                if (from[size_t(next)] >= 0 || !open[size_t(next)]) continue;
                from[size_t(next)] = cell;
                queue.push_back(next);
            }
        }
    }
    if (from[size_t(goal)] < 0) return {};
    std::vector<Vec3> way;
    // Follows the predecessors back from the goal and leaves out the start cell, where the jelly
    // already is.
    for (int cell = goal; cell != first; cell = from[size_t(cell)]) {
        const platform::Vec2 p = at(cell % w, cell / w);
        way.push_back({p.x, p.y, 0});
    }
    std::reverse(way.begin(), way.end());
    // The goal cell is only the grid point nearest to the zone, so the exact position is added.
    // This also keeps the route non-empty when start and goal share a cell.
    way.push_back(zone);
    return way;
}

}  // namespace jelly
