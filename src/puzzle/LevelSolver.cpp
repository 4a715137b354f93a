#include "puzzle/LevelSolver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "platform/core/objects/Scene.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/objects/Transform.h"
#include "puzzle/Jelly.h"
#include "puzzle/Pipe.h"
#include "puzzle/Slot.h"
#include "puzzle/SlotManager.h"

namespace jelly {

namespace {

/// How far a jelly must stand above another to be in its way (jellies of one row never are).
constexpr float kHigher = 0.05f;
/// The jellies a pipe holds.
constexpr int kPipePlaces = 3;

/// Where the queue stands: the current pipe, how many jellies it holds, and the waiting jellies by colour.
struct QueueState {
    size_t current = 0;
    int fill = 0;
    int waitingTotal = 0;
    std::array<uint8_t, kJellyColorCount> waiting{};
};

/// A full pipe leaves, and each one coming forward draws in the waiting jellies of its colour (and leaves
/// in turn when they fill it).
void Advance(const LevelModel& model, QueueState& s) {
    while (s.fill == kPipePlaces && s.current < model.pipes.size()) {
        ++s.current;
        if (s.current == model.pipes.size()) break;
        uint8_t& waiting = s.waiting[size_t(model.pipes[s.current])];
        s.fill = std::min<int>(kPipePlaces, waiting);
        waiting = uint8_t(waiting - s.fill);
        s.waitingTotal -= s.fill;
    }
}

/// Drops a jelly of `color`. False when it finds no room (the level is lost); `usedSlot` tells whether it
/// went into a waiting slot. A pipe it fills leaves, and the ones after it draw in their waiting jellies.
bool Drop(const LevelModel& model, QueueState& s, JellyColor color, bool& usedSlot) {
    usedSlot = false;
    if (s.current >= model.pipes.size()) return false;
    if (color != model.pipes[s.current]) {
        if (s.waitingTotal >= model.waitingSlots) return false;
        ++s.waiting[size_t(color)];
        ++s.waitingTotal;
        usedSlot = true;
        return true;
    }
    ++s.fill;
    Advance(model, s);
    return true;
}

/// Where the model's play stands before its next drop.
QueueState StartState(const LevelModel& model) {
    QueueState s;
    s.fill = std::clamp(model.pipeFill, 0, kPipePlaces);
    for (JellyColor color : model.waiting) {
        ++s.waiting[size_t(color)];
        ++s.waitingTotal;
    }
    Advance(model, s);
    return s;
}

bool Finished(const LevelModel& model, const QueueState& s) {
    return s.current >= model.pipes.size();
}

/// For each jelly, the set of jellies in its way.
std::vector<uint64_t> Blockers(const LevelModel& model) {
    std::vector<uint64_t> blockers(model.jellies.size(), 0);
    for (size_t below = 0; below < model.jellies.size(); ++below) {
        for (size_t above = 0; above < model.jellies.size(); ++above) {
            if (model.Blocks(above, below)) blockers[below] |= uint64_t{1} << above;
        }
    }
    return blockers;
}

float DistanceToZone(const LevelModel& model, size_t j) {
    return glm::distance(model.jellies[j].place, model.dropZone);
}

/// The drops made so far: one for each jelly gone from the field.
int DropsMade(const LevelModel& model, uint64_t field) {
    return int(model.jellies.size()) - std::popcount(field);
}

/// Whether jelly `j` of the field can be taken: its way is clear and it is not frozen.
bool IsFree(const LevelModel& model, const std::vector<uint64_t>& blockers, uint64_t field, size_t j) {
    return (blockers[j] & field) == 0 && model.jellies[j].frozenForDrops <= DropsMade(model, field);
}

/// The field's jellies that can be taken, in the order worth trying first: the current pipe's colour,
/// then nearest the drop zone.
std::vector<size_t> FreeJellies(const LevelModel& model, const std::vector<uint64_t>& blockers,
                                uint64_t field, const QueueState& s) {
    std::vector<size_t> free;
    for (uint64_t rest = field; rest != 0; rest &= rest - 1) {
        const size_t j = size_t(std::countr_zero(rest));
        if (IsFree(model, blockers, field, j)) free.push_back(j);
    }
    const JellyColor current = s.current < model.pipes.size() ? model.pipes[s.current] : JellyColor::Default;
    std::stable_sort(free.begin(), free.end(), [&](size_t a, size_t b) {
        const bool ma = model.jellies[a].color == current, mb = model.jellies[b].color == current;
        if (ma != mb) return ma;
        return DistanceToZone(model, a) < DistanceToZone(model, b);
    });
    return free;
}

/// The search: for each field of remaining jellies, the fewest waiting-slot uses still needed to win
/// (or, when not counting them, 0 for a field from which some order wins: the first win found ends the
/// search). The queue's state follows from which jellies have been dropped (a jelly of the current colour
/// always goes in, and a pipe coming forward draws in all it can), and so does the count of drops that
/// thaws frozen jellies (one for each jelly gone), so the field alone names a state.
class Search {
public:
    Search(const LevelModel& model, size_t maxStates, bool countWaiting)
        : model_(model), blockers_(Blockers(model)), maxStates_(maxStates), countWaiting_(countWaiting) {}

    static constexpr uint8_t kNoWin = 255;

    /// kNoWin when no order wins from here.
    uint8_t Best(uint64_t field, const QueueState& s) {
        if (Finished(model_, s)) return 0;
        if (auto it = memo_.find(field); it != memo_.end()) return it->second;
        if (memo_.size() >= maxStates_) {
            gaveUp_ = true;
            return kNoWin;
        }
        uint8_t best = kNoWin;
        for (size_t j : FreeJellies(model_, blockers_, field, s)) {
            QueueState next = s;
            bool usedSlot = false;
            if (!Drop(model_, next, model_.jellies[j].color, usedSlot)) continue;
            const int cost = Cost(usedSlot);
            if (best != kNoWin && cost >= best) continue;  // cannot do better than what is found
            const uint8_t rest = Best(field & ~(uint64_t{1} << j), next);
            if (rest != kNoWin) best = std::min<uint8_t>(best, uint8_t(rest + cost));
            if (best == 0) break;
        }
        memo_.emplace(field, best);
        return best;
    }

    /// The order that reaches `Best` from the full field.
    std::vector<size_t> Order(uint64_t field, QueueState s) {
        std::vector<size_t> order;
        while (!Finished(model_, s)) {
            const uint8_t want = Best(field, s);
            for (size_t j : FreeJellies(model_, blockers_, field, s)) {
                QueueState next = s;
                bool usedSlot = false;
                if (!Drop(model_, next, model_.jellies[j].color, usedSlot)) continue;
                const uint8_t rest = Best(field & ~(uint64_t{1} << j), next);
                if (rest != kNoWin && rest + Cost(usedSlot) == want) {
                    order.push_back(j);
                    field &= ~(uint64_t{1} << j);
                    s = next;
                    break;
                }
            }
        }
        return order;
    }

    size_t States() const { return memo_.size(); }
    bool GaveUp() const { return gaveUp_; }

private:
    int Cost(bool usedSlot) const { return countWaiting_ && usedSlot ? 1 : 0; }

    const LevelModel& model_;
    std::vector<uint64_t> blockers_;
    size_t maxStates_;
    bool countWaiting_;
    std::unordered_map<uint64_t, uint8_t> memo_;
    bool gaveUp_ = false;
};

uint64_t FullField(const LevelModel& model) {
    return model.jellies.size() == 64 ? ~uint64_t{0} : (uint64_t{1} << model.jellies.size()) - 1;
}

// One play of a level, move by move, recording the plan as it goes.
struct Playthrough {
    const LevelModel& model;
    const std::vector<uint64_t> blockers = Blockers(model);
    uint64_t field = FullField(model);
    QueueState s = StartState(model);
    LevelPlan plan;

    bool Free(size_t j) const {
        return j < model.jellies.size() && (field & (uint64_t{1} << j)) != 0 &&
               IsFree(model, blockers, field, j);
    }
    // The colour of jelly `j` as a player sees it: none while it is hidden under another.
    std::optional<JellyColor> Seen(size_t j) const {
        if (model.jellies[j].hiddenColour && (blockers[j] & field) != 0) return std::nullopt;
        return model.jellies[j].color;
    }
    // Drops jelly `j`; false when the drop loses the level.
    bool Take(size_t j) {
        plan.order.push_back(j);
        bool usedSlot = false;
        if (!Drop(model, s, model.jellies[j].color, usedSlot)) return false;
        ++plan.drops;
        plan.waitingUses += usedSlot ? 1 : 0;
        field &= ~(uint64_t{1} << j);
        return true;
    }
};

LevelPlan TooLarge() {
    LevelPlan plan;
    plan.verdict = LevelPlan::Verdict::TooLarge;
    return plan;
}

}  // namespace

bool LevelModel::Blocks(size_t above, size_t below) const {
    if (above == below) return false;
    return InTheWay(jellies[above].place, jellies[below].place);
}

bool LevelModel::InTheWay(platform::Vec2 above, platform::Vec2 below) {
    return above.y > below.y + kHigher && std::abs(above.x - below.x) < kBlockWidth;
}

LevelModel LevelModel::FromTemplate(const platform::SceneObject& root, int waitingSlots) {
    LevelModel model;
    model.waitingSlots = waitingSlots;
    // Placed relative to the root, whatever the template's own position.
    const platform::Vec3 origin = root.GetTransform().GetPosition();
    std::vector<const Pipe*> pipes;
    for (const Pipe* pipe : root.FindAllInDescendants<Pipe>(false)) pipes.push_back(pipe);
    // As the queue is built: rightmost first, pipes at the same x in the order found.
    std::stable_sort(pipes.begin(), pipes.end(), [](const Pipe* a, const Pipe* b) {
        return a->GetTransform().GetPosition().x > b->GetTransform().GetPosition().x;
    });
    for (const Pipe* pipe : pipes) model.pipes.push_back(pipe->JellyColor);
    for (const Jelly* j : root.FindAllInDescendants<Jelly>(false)) {
        const platform::Vec3 p = j->GetTransform().GetPosition() - origin;
        model.jellies.push_back({{p.x, p.y}, j->JellyColor, std::max(0, j->FrozenForDrops), j->HiddenColour});
    }
    return model;
}

LevelModel LevelModel::FromScene(const SlotManager& slots, std::vector<Jelly*>& jellies) {
    LevelModel model;
    model.waitingSlots = int(slots.Slots.size());
    const platform::Vec3 zone = slots.GetTransform().GetPosition();
    model.dropZone = {zone.x, zone.y};
    const auto& pipes = slots.GetPipes();
    for (size_t i = size_t(std::max(0, slots.GetCurrentPipeIndex())); i < pipes.size(); ++i) {
        if (pipes[i]) model.pipes.push_back(pipes[i]->JellyColor);
    }
    if (const Pipe* current = slots.GetCurrentPipe()) model.pipeFill = current->AcceptedCount();
    for (const platform::Ref<Slot>& slot : slots.Slots) {
        if (slot && slot->IsFull()) model.waiting.push_back(slot->MyObject->JellyColor);
    }
    jellies.clear();
    const platform::Scene* scene = slots.GetObject().GetScene();
    if (scene == nullptr) return model;
    for (Jelly* j : scene->FindAllActive<Jelly>()) {
        if (!j->IsLive() || j->Disabled()) continue;
        jellies.push_back(j);
        // From here on: the drops still to thaw it, and hidden only while its colour is not shown yet.
        model.jellies.push_back({{j->GetLastPos().x, j->GetLastPos().y},
                                 j->JellyColor,
                                 j->DropsToThaw(),
                                 j->HiddenColour && !j->ColourShown()});
    }
    return model;
}

namespace {

LevelPlan RunSearch(const LevelModel& model, size_t maxStates, bool countWaiting) {
    if (model.jellies.size() > LevelModel::kMaxJellies) return TooLarge();
    LevelPlan plan;
    if (model.pipes.empty()) return plan;  // nothing to fill: not playable
    Search search(model, maxStates, countWaiting);
    const uint8_t best = search.Best(FullField(model), StartState(model));
    plan.states = search.States();
    // A win found before the budget ran out stands when any win will do; the fewest uses are known only
    // once every field that could do better has been searched.
    if (search.GaveUp() && (countWaiting || best == Search::kNoWin)) {
        plan.verdict = LevelPlan::Verdict::Undecided;
        return plan;
    }
    if (best == Search::kNoWin) return plan;
    plan.verdict = LevelPlan::Verdict::Won;
    plan.order = search.Order(FullField(model), StartState(model));
    plan.drops = int(plan.order.size());
    if (countWaiting) {
        plan.waitingUses = best;
    } else {
        Playthrough play{model};
        for (size_t j : plan.order) play.Take(j);
        plan.waitingUses = play.plan.waitingUses;
    }
    return plan;
}

}  // namespace

LevelPlan Solve(const LevelModel& model, size_t maxStates) {
    return RunSearch(model, maxStates, true);
}

LevelPlan FindWin(const LevelModel& model, size_t maxStates) {
    return RunSearch(model, maxStates, false);
}

LevelPlan PlayGreedy(const LevelModel& model) {
    if (model.jellies.size() > LevelModel::kMaxJellies) return TooLarge();
    Playthrough play{model};
    while (!Finished(model, play.s)) {
        const std::vector<size_t> free = FreeJellies(model, play.blockers, play.field, play.s);
        std::optional<size_t> pick;
        for (size_t pipe = play.s.current; pipe < model.pipes.size() && !pick; ++pipe) {
            // `free` is sorted nearest first (after the current colour); a colour it cannot see is none.
            for (size_t j : free) {
                if (play.Seen(j) == model.pipes[pipe]) {
                    pick = j;
                    break;
                }
            }
        }
        if (!pick || !play.Take(*pick)) return play.plan;
    }
    play.plan.verdict = LevelPlan::Verdict::Won;
    return play.plan;
}

LevelPlan Replay(const LevelModel& model, const std::vector<size_t>& order) {
    if (model.jellies.size() > LevelModel::kMaxJellies) return TooLarge();
    Playthrough play{model};
    for (size_t j : order) {
        if (!play.Free(j) || !play.Take(j)) return play.plan;
    }
    if (Finished(model, play.s)) play.plan.verdict = LevelPlan::Verdict::Won;
    return play.plan;
}

LevelPlan BestPlan(const LevelModel& model) {
    LevelPlan plan = Solve(model);
    return plan.verdict == LevelPlan::Verdict::Undecided ? FindWin(model) : plan;
}

std::string VerdictName(LevelPlan::Verdict verdict) {
    switch (verdict) {
        case LevelPlan::Verdict::Won:
            return "won";
        case LevelPlan::Verdict::Lost:
            return "no winning order";
        case LevelPlan::Verdict::TooLarge:
            return "too large to search";
        case LevelPlan::Verdict::Undecided:
            return "undecided";
    }
    return "?";
}

}  // namespace jelly
