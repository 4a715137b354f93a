#include "puzzle/LevelGenerator.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "platform/core/maths/Random.h"
#include "platform/core/reflection/ClassRegistry.h"

namespace jelly {

// The helpers have a namespace of their own: the sources are compiled in batches, beside other files'
// helpers.
namespace generation {

/// The colours of the levels in the order they come into play: the front pipe is red, the next new
/// colour blue, and so on (the templates' palette).
constexpr std::array<JellyColor, 9> kPalette = {JellyColor::Red,    JellyColor::Blue,   JellyColor::Green,
                                                JellyColor::Yellow, JellyColor::Purple, JellyColor::Orange,
                                                JellyColor::Cyan,   JellyColor::Pink,   JellyColor::Brown};

/// The templates' sizes, counter 1 to 20: pipes, colours, columns, rows.
struct TemplateRow {
    int pipes, colours, columns, rows;
};
constexpr std::array<TemplateRow, 20> kTemplateRows = {{
    {3, 3, 5, 2},  {4, 3, 6, 2},  {5, 3, 5, 3},  {6, 4, 6, 3},  {6, 4, 5, 4},  {7, 4, 7, 3},  {8, 5, 6, 4},
    {8, 5, 6, 4},  {9, 5, 7, 4},  {10, 6, 6, 5}, {10, 6, 6, 5}, {11, 6, 7, 5}, {12, 6, 8, 5}, {12, 7, 7, 6},
    {13, 7, 8, 5}, {14, 7, 7, 6}, {14, 8, 8, 6}, {15, 8, 8, 6}, {16, 8, 8, 6}, {16, 9, 8, 6},
}};

constexpr int kMostPipes = 20;  // 60 jellies: within what the search takes on (LevelModel::kMaxJellies)
constexpr int kFirstWaitPercent = 30;
constexpr int kMostWaitPercent = 50;
constexpr int kRows = 6;
constexpr int kPipePlaces = 3;
// Frozen jellies from this counter on, hidden ones from the next, one more every `kKindStep` counters.
constexpr int kFirstFrozen = 6;
constexpr int kFirstHidden = 11;
constexpr int kKindStep = 5;
constexpr int kMostOfAKind = 3;
/// The most drops a jelly is frozen for (the count on it stays short).
constexpr int kMostFrozenDrops = 9;

// The layout of the templates: the field's columns and rows, and the queue of pipes.
constexpr float kColumnSpacing = 1.0f;
constexpr float kRowSpacing = 0.95f;
constexpr float kFieldTop = 1.2f;
constexpr float kFrontPipeY = 5.5f;
constexpr float kQueueY = 7.25f;
constexpr float kQueueSpacing = 2.5f;
constexpr float kCenterY = -1.5f;

/// SplitMix64's mixing step: spreads neighbouring inputs over the whole range.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

/// The queue as the rules play it: the front pipe, its fill and the waiting jellies by colour.
struct Queue {
    size_t current = 0;
    int fill = 0;
    int waitingTotal = 0;
    std::vector<int> waiting;
};

void Drop(const std::vector<int>& pipes, Queue& q, int colour) {
    if (colour != pipes[q.current]) {
        ++q.waiting[size_t(colour)];
        ++q.waitingTotal;
        return;
    }
    ++q.fill;
    while (q.fill == kPipePlaces) {
        ++q.current;
        if (q.current == pipes.size()) break;
        int& waiting = q.waiting[size_t(pipes[q.current])];
        q.fill = std::min(kPipePlaces, waiting);
        waiting -= q.fill;
        q.waitingTotal -= q.fill;
    }
}

struct Draw {
    std::vector<int> pipes;  // colour numbers, front first
    struct Place {
        float x, y;
        int colour;
        int frozenForDrops = 0;
        bool hidden = false;
    };
    std::vector<Place> places;
};

/// One draw from `seed`: none when the intended play runs out of jellies of a colour it wants.
std::optional<Draw> DrawLevel(const LevelGrowth& g, int waitingSlots, uint64_t seed) {
    platform::Random random(seed);
    Draw d;
    for (int i = 0; i < g.pipes; ++i) d.pipes.push_back(i % g.colours);
    for (size_t i = d.pipes.size(); i > 1; --i)
        std::swap(d.pipes[i - 1], d.pipes[size_t(random.Range(0, int(i)))]);

    std::vector<int> left(size_t(g.colours), 0);
    for (int colour : d.pipes) left[size_t(colour)] += kPipePlaces;
    Queue q;
    q.waiting.assign(size_t(g.colours), 0);
    std::vector<int> play;
    while (q.current < d.pipes.size()) {
        const int current = d.pipes[q.current];
        std::vector<int> others;
        for (int c = 0; c < g.colours; ++c) {
            if (left[size_t(c)] > 0 && c != current) others.push_back(c);
        }
        int colour = current;
        // A later colour waits in a slot; one slot is always kept free.
        if (!others.empty() && q.waitingTotal < waitingSlots - 1 &&
            (left[size_t(current)] == 0 || random.Range(0, 100) < g.waitPercent)) {
            colour = others[size_t(random.Range(0, int(others.size())))];
        }
        if (left[size_t(colour)] == 0) return std::nullopt;
        Drop(d.pipes, q, colour);
        --left[size_t(colour)];
        play.push_back(colour);
    }

    // Dealt top down: the first jellies of the play go highest, where they are free first. Each keeps
    // its place in the play.
    std::vector<std::vector<size_t>> stacks(size_t(g.columns));
    std::vector<size_t> open;
    for (size_t k = 0; k < play.size(); ++k) {
        open.clear();
        for (size_t s = 0; s < stacks.size(); ++s) {
            if (int(stacks[s].size()) < g.rows) open.push_back(s);
        }
        if (open.empty()) return std::nullopt;  // the field is too small (not for the sizes of GrowthFor)
        stacks[open[size_t(random.Range(0, int(open.size())))]].push_back(k);
    }
    std::vector<size_t> order;  // the play index of each place
    for (size_t c = 0; c < stacks.size(); ++c) {
        const float x = (float(c) - float(g.columns - 1) / 2) * kColumnSpacing;
        for (size_t r = 0; r < stacks[c].size(); ++r) {
            d.places.push_back({x, kFieldTop - float(r) * kRowSpacing, play[stacks[c][r]]});
            order.push_back(stacks[c][r]);
        }
    }

    // The kinds, drawn after the layout so that a level without them comes out as before. A jelly is
    // frozen for no more drops than come before it in the intended play, which stays possible; a hidden
    // one stands below the top of its column, so it starts hidden.
    auto pick = [&](int count, auto&& fits) {
        std::vector<size_t> candidates;
        for (size_t i = 0; i < d.places.size(); ++i) {
            if (fits(i)) candidates.push_back(i);
        }
        std::vector<size_t> chosen;
        for (int n = 0; n < count && !candidates.empty(); ++n) {
            const size_t at = size_t(random.Range(0, int(candidates.size())));
            chosen.push_back(candidates[at]);
            candidates.erase(candidates.begin() + std::ptrdiff_t(at));
        }
        return chosen;
    };
    for (size_t i : pick(g.frozen, [&](size_t i) { return order[i] >= 2; })) {
        const int most = std::min(int(order[i]), kMostFrozenDrops);
        d.places[i].frozenForDrops = random.Range(2, most + 1);
    }
    for (size_t i : pick(g.hidden, [&](size_t i) {
             return d.places[i].y < kFieldTop - kRowSpacing / 2 && d.places[i].frozenForDrops == 0;
         })) {
        d.places[i].hidden = true;
    }
    return d;
}

std::string ColourName(JellyColor colour) {
    for (const auto& [value, name] : platform::EnumNames<JellyColor>::values) {
        if (value == colour) return name;
    }
    return "Default";
}

nlohmann::json Position(float x, float y) {
    // Rounded as the templates' files are, so that a level reads the same however its floats came out.
    auto round = [](float v) { return double(std::lround(double(v) * 10000)) / 10000; };
    return nlohmann::json::array({round(x), round(y), 0});
}

}  // namespace generation

using namespace generation;

LevelGrowth GrowthFor(int counter) {
    counter = std::max(1, counter);
    LevelGrowth g;
    if (counter <= int(kTemplateRows.size())) {
        const TemplateRow& row = kTemplateRows[size_t(counter - 1)];
        g.pipes = row.pipes;
        g.colours = row.colours;
        g.columns = row.columns;
        g.rows = row.rows;
        g.waitPercent = kFirstWaitPercent;
    }
    if (counter > int(kTemplateRows.size())) {
        const int past = counter - int(kTemplateRows.size());  // 1 for the first counter past the templates
        g.pipes = std::min(kMostPipes, 16 + past / 8);
        g.colours = int(kPalette.size());
        g.rows = kRows;
        g.columns = (g.Jellies() + g.rows - 1) / g.rows;
        g.waitPercent = std::min(kMostWaitPercent, kFirstWaitPercent + 5 * (past / 10));
    }
    auto kinds = [&](int first) {
        return counter < first ? 0 : std::min(kMostOfAKind, 1 + (counter - first) / kKindStep);
    };
    g.frozen = kinds(kFirstFrozen);
    g.hidden = kinds(kFirstHidden);
    return g;
}

uint64_t LevelSeed(int counter, int attempt) {
    return Mix(Mix(uint64_t(uint32_t(counter))) ^ uint64_t(uint32_t(attempt)));
}

LevelModel ModelOf(const GeneratedLevel& level, int waitingSlots) {
    LevelModel model;
    model.waitingSlots = waitingSlots;
    model.pipes = level.pipes;
    model.jellies = level.jellies;
    return model;
}

GeneratedLevel GenerateLevel(int counter, const GeneratorOptions& options) {
    GeneratedLevel made;
    made.counter = counter;
    made.growth = GrowthFor(counter);
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const uint64_t seed = LevelSeed(counter, attempt);
        std::optional<Draw> draw = DrawLevel(made.growth, options.waitingSlots, seed);
        if (!draw) continue;
        // The colours named in the order their first pipe comes.
        std::array<int, kJellyColorCount> names;
        names.fill(-1);
        int named = 0;
        for (int colour : draw->pipes) {
            if (names[size_t(colour)] < 0) names[size_t(colour)] = named++;
        }
        GeneratedLevel candidate = made;
        for (int colour : draw->pipes) candidate.pipes.push_back(kPalette[size_t(names[size_t(colour)])]);
        for (const Draw::Place& p : draw->places) {
            candidate.jellies.push_back(
                {{p.x, p.y}, kPalette[size_t(names[size_t(p.colour)])], p.frozenForDrops, p.hidden});
        }
        LevelPlan plan = FindWin(ModelOf(candidate, options.waitingSlots), options.maxStates);
        made.statesSearched += plan.states;
        if (!plan.Won()) continue;
        candidate.attempt = attempt;
        candidate.seed = seed;
        candidate.plan = std::move(plan);
        candidate.statesSearched = made.statesSearched;
        return candidate;
    }
    return made;
}

nlohmann::json LevelDocument(const GeneratedLevel& level) {
    using json = nlohmann::json;
    json children = json::array();
    children.push_back(
        {{"id", "center"}, {"name", "CenterPoint"}, {"transform", {{"position", Position(0, kCenterY)}}}});
    for (size_t k = 0; k < level.pipes.size(); ++k) {
        const float x = k == 0 ? 0.0f : -kQueueSpacing * float(k);
        const float y = k == 0 ? kFrontPipeY : kQueueY;
        children.push_back(
            {{"template", "Templates/Pipe"},
             {"name", "Pipe" + std::to_string(k + 1)},
             {"transform", {{"position", Position(x, y)}}},
             {"components", json::array({{{"type", "Pipe"}, {"JellyColor", ColourName(level.pipes[k])}}})}});
    }
    for (size_t j = 0; j < level.jellies.size(); ++j) {
        const LevelModel::Piece& piece = level.jellies[j];
        json component = {{"type", "Jelly"}, {"JellyColor", ColourName(piece.color)}};
        if (piece.frozenForDrops > 0) component["FrozenForDrops"] = piece.frozenForDrops;
        if (piece.hiddenColour) component["HiddenColour"] = true;
        children.push_back({{"template", "Templates/Jelly"},
                            {"name", "Jelly" + std::to_string(j + 1)},
                            {"transform", {{"position", Position(piece.place.x, piece.place.y)}}},
                            {"components", json::array({component})}});
    }
    const std::string name = "Level" + std::to_string(level.counter);
    return {{"format", 1},
            {"objects",
             json::array(
                 {{{"id", "level"},
                   {"name", name},
                   {"components", json::array({{{"type", "Level"}, {"CenterPoint", {{"ref", "center"}}}}})},
                   {"children", children}}})}};
}

}  // namespace jelly
