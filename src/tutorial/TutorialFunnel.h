#pragma once
/// Where players drop out of the tutorials: the steps that managers with `ReportSteps` write to the event
/// journal (service "tutorial"), read from one journal a player and summed up per tutorial and stage:
/// how many players reached each stage (it was shown to them), how many completed it, skipped it or
/// went back from it, the median and 90th percentile of the seconds it was shown to a player, and how
/// many left it without completing it.
///
/// A journal holds whole lines of JSON objects, but a file copied while the game wrote it may end in a
/// torn line, and a folder may hold lines of other programs: a line that is no JSON object, or one
/// without a "service" and an "event" text, is counted and passed over, as are other services' lines.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace QUORVANT::TUTORIAL_SYSTEM {

struct FunnelStage {
    std::string name;
    int index = 0;
    int64_t reached = 0;
    int64_t completed = 0;
    int64_t skipped = 0;
    int64_t wentBack = 0;
    /// Players who reached the stage and never completed it.
    int64_t dropped = 0;
    /// The seconds the stage was shown to each player who reached it, all shows added up.
    double medianSeconds = 0;
    double p90Seconds = 0;
};

struct FunnelTutorial {
    std::string name;
    int64_t started = 0;
    int64_t completed = 0;
    int64_t skipped = 0;
    std::vector<FunnelStage> stages;  // by stage index
};

struct FunnelSummary {
    std::vector<FunnelTutorial> tutorials;  // by name
    int64_t players = 0;
    int64_t lines = 0;
    /// Lines that are no JSON object (torn by a crash or a copy mid-write).
    int64_t tornLines = 0;
    /// JSON objects without a "service" and an "event" text.
    int64_t foreignLines = 0;
};

class TutorialFunnel {
public:
    /// Adds the journal of one player (the whole text of its events.jsonl).
    void AddPlayer(std::string_view journal);
    /// Adds `path`: a journal file, or a folder searched through for files named events.jsonl (one a
    /// player). Returns false, saying why in `error`, when it cannot be read.
    bool AddPath(const std::filesystem::path& path, std::string* error);

    FunnelSummary Summarise() const;

    /// The summary as a table for the terminal.
    static std::string Table(const FunnelSummary& summary);
    /// The summary as an SVG picture: a bar a stage, the players who reached it, the part that completed
    /// it, and the drop-out beside.
    static std::string Svg(const FunnelSummary& summary);

private:
    struct StageTally {
        std::string name;
        int64_t reached = 0, completed = 0, skipped = 0, wentBack = 0;
        std::vector<float> seconds;
    };
    struct TutorialTally {
        int64_t started = 0, completed = 0, skipped = 0;
        std::map<int, StageTally> stages;
    };
    std::map<std::string, TutorialTally, std::less<>> tutorials_;
    int64_t players_ = 0;
    int64_t lines_ = 0;
    int64_t torn_ = 0;
    int64_t foreign_ = 0;
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM
