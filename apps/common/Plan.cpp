/*
 * Turns a plan's text into steps and plays them against the running engine. Parse splits each line
 * at its colon, and ParseWhen and ParseAction fill one Step from the two sides. The constructor
 * sorts the steps into a queue, deadlines and steps for the end. BeginFrame counts frames, while
 * Render checks the deadlines and does the queue's front steps as long as they are due. LogSaid
 * answers waits, deadlines and log expectations from the lines a LogWatch gathers. The first
 * failure stops the plan, and Finish must be called after the run to judge what is left.
 */
#include "common/Plan.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "common/ScriptedPresses.h"
#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/log/ColorTags.h"
#include "platform/log/Log.h"
#include "platform/log/LogLine.h"
#include "platform/render/WorldText.h"
#include "platform/settings/StoredSettings.h"
#include "platform/ui/ScreenText.h"

namespace apps {
namespace {

struct Token {
    std::string text;
    bool quoted = false;
};

/// The words and "quoted strings" of `text`; false when a quote is not closed.
bool Tokenize(std::string_view text, std::vector<Token>& tokens) {
    // A bare word also ends at a quote, so reads"Step" gives two tokens, as if a space stood
    // between them. An empty pair of quotes still gives a token, with empty text.
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
        } else if (text[i] == '"') {
            const size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos) return false;
            tokens.push_back({std::string(text.substr(i + 1, close - i - 1)), true});
            i = close + 1;
        } else {
            size_t end = i;
            while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '"') ++end;
            tokens.push_back({std::string(text.substr(i, end - i)), false});
            i = end;
        }
    }
    return true;
}

// Compares only the leading tokens, which must be bare words; an empty word in the list accepts
// any token, quoted or not. Callers therefore check the size and the quoting of names themselves.
bool Is(const std::vector<Token>& t, std::initializer_list<const char*> words) {
    if (t.size() < words.size()) return false;
    size_t i = 0;
    for (const char* word : words) {
        if (*word != '\0' && (t[i].quoted || t[i].text != word)) return false;
        ++i;
    }
    return true;
}

// The whole token must be the number: from_chars stops at the first character it cannot use, so
// "10x" leaves `stop` short of `end` and is refused, as is a count that overflows.
bool ReadCount(const Token& token, int64_t& value, int64_t least) {
    const char* end = token.text.data() + token.text.size();
    auto [stop, error] = std::from_chars(token.text.data(), end, value);
    return !token.quoted && error == std::errc() && stop == end && value >= least;
}

// isfinite is needed because from_chars also reads "inf" and "nan".
bool ReadValue(const Token& token, double& value) {
    const char* end = token.text.data() + token.text.size();
    auto [stop, error] = std::from_chars(token.text.data(), end, value);
    return !token.quoted && error == std::errc() && stop == end && std::isfinite(value);
}

/// The log line a stage or tutorial writes on starting or completing.
std::string TutorialLine(const std::string& what, const std::string& name, const std::string& event) {
    return (what == "stage" ? "Stage: " : "Tutorial: ") + name + " " + event;
}

/// Reads the WHEN of a step; an error text when it is none.
std::string ParseWhen(const std::vector<Token>& t, Plan::Step& step) {
    using When = Plan::Step::When;
    int64_t n = 0;
    // The two counts differ in their least value: frames are numbered from 1, while "after 0
    // frames" is allowed and comes due in the same frame as the step before.
    if (t.size() == 3 && Is(t, {"at", "frame"}) && ReadCount(t[2], n, 1)) {
        step.when = When::AtFrame;
        step.frames = n;
    } else if (t.size() == 3 && Is(t, {"after"}) && ReadCount(t[1], n, 0) && !t[2].quoted &&
               (t[2].text == "frames" || t[2].text == "frame")) {
        step.when = When::AfterFrames;
        step.frames = n;
    } else if (t.size() == 4 && Is(t, {"when"}) && !t[1].quoted &&
               (t[1].text == "stage" || t[1].text == "tutorial") && t[2].quoted && !t[3].quoted &&
               (t[3].text == "started" || t[3].text == "completed")) {
        step.when = When::LogSays;
        step.logText = TutorialLine(t[1].text, t[2].text, t[3].text);
        step.wholeLine = true;
    } else if (t.size() == 5 && Is(t, {"when", "the", "log", "says"}) && t[4].quoted) {
        step.when = When::LogSays;
        step.logText = t[4].text;
    } else if (t.size() == 3 && Is(t, {"at", "the", "end"})) {
        step.when = When::AtEnd;
    } else {
        return "expected \"at frame N\", \"after N frames\", \"when stage \\\"NAME\\\" started\" (or "
               "completed), \"when tutorial \\\"NAME\\\" completed\", \"when the log says \\\"TEXT\\\"\" or "
               "\"at the end\"";
    }
    return {};
}

/// Reads a pointer's place from the tokens from `at` on; false when they are not one.
bool ParsePlace(const std::vector<Token>& t, size_t at, Plan::Step& step) {
    // ParsePointer wants a frame first, so a placeholder frame 1 is put in front and its result
    // dropped: world -1.8,1.5,0 becomes "1:world:-1.8,1.5,0". Kind::Move serves every pointer step
    // here because it insists on a place, which Kind::Up would not.
    std::string text;
    if (t.size() == at + 2 && Is(std::vector<Token>(t.begin() + long(at), t.end()), {"world"}))
        text = "1:world:" + t[at + 1].text;
    else if (t.size() == at + 1 && !t[at].quoted)
        text = "1:" + t[at].text;
    else
        return false;
    auto parsed = PlannedInput::ParsePointer(PlannedInput::PointerStep::Kind::Move, text);
    if (!parsed) return false;
    step.place = parsed->place;
    step.world = parsed->world;
    return true;
}

std::string ParseAction(const std::vector<Token>& t, Plan::Step& step) {
    using Does = Plan::Step::Does;
    int64_t n = 0;
    if (Is(t, {"pointer"}) && t.size() >= 2 && !t[1].quoted &&
        (t[1].text == "down" || t[1].text == "move" || t[1].text == "up")) {
        step.does = t[1].text == "down"   ? Does::PointerDown
                    : t[1].text == "move" ? Does::PointerMove
                                          : Does::PointerUp;
        // Only a lift may leave out its place; step.place then stays empty and Act leaves the
        // pointer where it is.
        if (t.size() == 2 && step.does == Does::PointerUp) return {};
        if (!ParsePlace(t, 2, step))
            return "expected a place after \"pointer " + t[1].text + "\": X,Y or world X,Y,Z";
    } else if (t.size() == 3 && Is(t, {"axis"}) && ReadValue(t[2], step.number) &&
               std::fabs(step.number) <= 1) {
        step.does = Does::Axis;
        step.name = t[1].text;
    } else if (t.size() == 2 && Is(t, {"press"})) {
        step.does = Does::Press;
        step.name = t[1].text;
    } else if (t.size() == 5 && Is(t, {"expect", "text", "", "reads"}) && t[4].quoted) {
        step.does = Does::ExpectText;
        step.name = t[2].text;
        step.text = t[4].text;
    } else if (t.size() == 5 && Is(t, {"expect", "stored", "", "is"})) {
        step.name = t[2].text;
        // Quotes decide the meaning: a bare missing asks that the key be absent, "missing" is a
        // string to compare. Likewise 5 is compared as a number and "5" as a string.
        if (!t[4].quoted && t[4].text == "missing") {
            step.does = Does::ExpectStoredMissing;
        } else if (t[4].quoted) {
            step.does = Does::ExpectStored;
            step.text = t[4].text;
        } else if (ReadCount(t[4], n, INT32_MIN)) {
            step.does = Does::ExpectStored;
            step.isNumber = true;
            step.number = double(n);
            step.text = t[4].text;
        } else {
            return "expected a whole number, a \"string\" or missing after \"is\"";
        }
    } else if (t.size() == 5 && Is(t, {"expect", "the", "log", "says"}) && t[4].quoted) {
        step.does = Does::ExpectLog;
        step.text = t[4].text;
    } else if (t.size() == 1 && Is(t, {"quit"})) {
        step.does = Does::Quit;
    } else if (t.size() == 7 && Is(t, {"expect"}) && !t[1].quoted &&
               (t[1].text == "stage" || t[1].text == "tutorial") && t[2].quoted && !t[3].quoted &&
               (t[3].text == "started" || t[3].text == "completed") && Is({t[4], t[5]}, {"by", "frame"}) &&
               ReadCount(t[6], n, 1)) {
        step.does = Does::Deadline;
        // logText is what the log is searched for; text serves only the failure message, such as
        // stage "Welcome" completed.
        step.logText = TutorialLine(t[1].text, t[2].text, t[3].text);
        step.wholeLine = true;
        step.frames = n;
        step.text = t[1].text + " \"" + t[2].text + "\" " + t[3].text;
    } else {
        return "expected pointer down|move|up PLACE, axis NAME VALUE, press \"NAME\", expect text \"NAME\" "
               "reads \"TEXT\", expect stored \"KEY\" is VALUE, expect the log says \"TEXT\", expect stage "
               "\"NAME\" completed by frame N, or quit";
    }
    return {};
}

}  // namespace

// Registers itself with the log for as long as it lives and keeps each line, so a step can ask
// about lines written before its turn came. Copying is forbidden because a copy's destructor would
// call RemoveSink without a matching AddSink.
class Plan::LogWatch final : public platform::LogSink {
public:
    LogWatch() { platform::Log::AddSink(this); }
    ~LogWatch() override { platform::Log::RemoveSink(this); }
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;
    void Write(const platform::LogLine& line) override {
        lines.push_back(platform::StripColorTags(line.text));
    }
    std::vector<std::string> lines;
};

platform::Result<std::vector<Plan::Step>> Plan::Parse(const std::string& text, const std::string& file) {
    std::vector<Step> steps;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string where = file + ":" + std::to_string(number) + ": ";
        // A # outside quotes starts a comment; the colon after the WHEN is the first outside quotes.
        bool quoted = false;
        size_t colon = std::string::npos;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') quoted = !quoted;
            if (!quoted && line[i] == '#') {
                line.resize(i);
                break;
            }
            if (!quoted && line[i] == ':' && colon == std::string::npos) colon = i;
        }
        // Read opens the file in binary, so Windows line ends leave a \r here, which Tokenize
        // would take as part of a word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Without a colon the WHEN side is empty and the whole line is the action, so the step
        // keeps When::Now.
        std::vector<Token> when, action;
        if (!Tokenize(
                colon == std::string::npos ? std::string_view() : std::string_view(line).substr(0, colon),
                when) ||
            !Tokenize(colon == std::string::npos ? std::string_view(line)
                                                 : std::string_view(line).substr(colon + 1),
                      action))
            return platform::Failure{where + "a quote is not closed"};
        if (when.empty() && action.empty()) continue;
        Step step;
        step.line = number;
        if (!when.empty()) {
            if (std::string error = ParseWhen(when, step); !error.empty())
                return platform::Failure{where + error};
            step.whenText = line.substr(0, colon);
        }
        if (action.empty()) return platform::Failure{where + "nothing to do after the colon"};
        if (std::string error = ParseAction(action, step); !error.empty())
            return platform::Failure{where + error};
        // A deadline is taken out of the order of steps and checked in each frame, so a WHEN on it
        // would never be looked at.
        if (step.does == Step::Does::Deadline && step.when != Step::When::Now)
            return platform::Failure{where + "a deadline (\"... by frame N\") stands on a line of its own"};
        steps.push_back(std::move(step));
    }
    return steps;
}

platform::Result<std::vector<Plan::Step>> Plan::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return platform::Failure{"cannot read the plan " + path};
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
}

bool Plan::PlaysInput(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        if (step.does == Step::Does::PointerDown || step.does == Step::Does::PointerMove ||
            step.does == Step::Does::PointerUp || step.does == Step::Does::Axis)
            return true;
    }
    return false;
}

// Each of the three lists keeps the plan's own order. The LogWatch starts here, so nothing logged
// before the Plan was made can satisfy a step.
Plan::Plan(platform::Engine& engine, std::vector<Step> steps, std::string file, std::string program,
           PlannedInput* input, ScriptedPresses& presses)
    : engine_(engine),
      file_(std::move(file)),
      program_(std::move(program)),
      input_(input),
      presses_(presses),
      log_(std::make_unique<LogWatch>()) {
    for (Step& step : steps) {
        if (step.does == Step::Does::Deadline)
            deadlines_.push_back(std::move(step));
        else if (step.when == Step::When::AtEnd)
            atEnd_.push_back(std::move(step));
        else
            steps_.push_back(std::move(step));
    }
    // Must be settled before the run, as both lists empty while it plays: later, a plan with all
    // its steps done would look the same as one that only had steps at the end.
    endsRun_ = !steps_.empty() || !deadlines_.empty();
}

// Defined here, where LogWatch is complete, since the unique_ptr needs the full type to delete it.
Plan::~Plan() = default;

// Searches from the first line kept, so a text counts however long ago it was said, and one saying
// satisfies every later wait for it.
bool Plan::LogSaid(const std::string& text, bool wholeLine) const {
    for (const std::string& line : log_->lines) {
        if (!wholeLine) {
            if (line.find(text) != std::string::npos) return true;
            continue;
        }
        // One log entry may hold several lines, so it is split before comparing. The match is
        // exact: "Stage: Drag completed" is not met by "Stage: Drag completed again".
        std::istringstream parts(line);
        for (std::string part; std::getline(parts, part);) {
            if (part == text) return true;
        }
    }
    return false;
}

bool Plan::Due(const Step& step) const {
    switch (step.when) {
        case Step::When::Now:
            return true;
        case Step::When::AtFrame:
            // At least, not exactly: if the steps ahead took until frame 50, "at frame 30" is due
            // at once.
            return frame_ >= step.frames;
        case Step::When::AfterFrames:
            // lastDone_ starts at 0, so a first step "after 10 frames" is due in frame 10; behind
            // a step done in frame 40 it is due in frame 50.
            return frame_ - lastDone_ >= step.frames;
        case Step::When::LogSays:
            return LogSaid(step.logText, step.wholeLine);
        case Step::When::AtEnd:
            return false;
    }
    return false;
}

// Only the first failure is reported, as later ones may just follow from it. The call returns
// normally, so callers must test failed_ before going on to another step.
void Plan::Fail(const Step& step, const std::string& what) {
    if (failed_) return;
    failed_ = true;
    std::cerr << program_ << ": plan " << file_ << ":" << step.line << ": " << what << " (frame " << frame_
              << ")" << std::endl;
    engine_.RequestQuit();
}

// A failed expectation still returns true, since the failure travels through failed_. Only a press
// returns false, and Render then calls again with the same step in the next frame.
bool Plan::Do(const Step& step) {
    using Does = Step::Does;
    using Kind = PlannedInput::PointerStep::Kind;
    switch (step.does) {
        case Does::PointerDown:
        case Does::PointerMove:
        case Does::PointerUp:
            if (input_ != nullptr)
                input_->Act(step.does == Does::PointerDown   ? Kind::Down
                            : step.does == Does::PointerMove ? Kind::Move
                                                             : Kind::Up,
                            step.place, step.world);
            return true;
        case Does::Axis:
            if (input_ != nullptr) input_->Hold(step.name, float(step.number));
            return true;
        case Does::Press:
            // The press is queued on the first call only; pressDoneAt_ being set marks it as under
            // way. The target covers the presses queued ahead as well: with 3 finished and 2
            // pending right after Add, this one is done once 5 have finished.
            if (!pressDoneAt_) {
                presses_.Add(step.name);
                pressDoneAt_ = presses_.Finished() + presses_.Pending().size();
            }
            if (presses_.Finished() < *pressDoneAt_) return false;
            pressDoneAt_.reset();
            return true;
        case Does::ExpectText: {
            const platform::SceneObject* object = engine_.GetScene().FindByName(step.name);
            // No value means that no text was found, which must stay distinct from a text that
            // reads "". A ScreenText wins over a WorldText on the same object.
            std::optional<std::string> shown;
            if (object != nullptr) {
                if (const auto* text = object->Find<platform::ScreenText>())
                    shown = text->GetText();
                else if (const auto* world = object->Find<platform::WorldText>())
                    shown = world->GetText();
            }
            if (!shown)
                Fail(step, "expected the text \"" + step.name + "\" to read \"" + step.text +
                               "\", and there is no object of that name with a text");
            else if (*shown != step.text)
                Fail(step, "expected the text \"" + step.name + "\" to read \"" + step.text +
                               "\"; it reads \"" + *shown + "\"");
            return true;
        }
        case Does::ExpectStored:
        case Does::ExpectStoredMissing: {
            const platform::StoredSettings& settings = engine_.GetSettings();
            const std::string wanted = step.isNumber ? step.text : "\"" + step.text + "\"";
            if (step.does == Does::ExpectStoredMissing) {
                if (settings.HasKey(step.name))
                    Fail(step, "expected no stored \"" + step.name + "\"; there is one");
            } else if (!settings.HasKey(step.name)) {
                // Without the HasKey test, the default of 0 given to GetInt would let a missing
                // key pass as a stored 0.
                Fail(step, "expected the stored \"" + step.name + "\" to be " + wanted + "; there is none");
            } else if (step.isNumber) {
                const int stored = settings.GetInt(step.name, 0);
                if (double(stored) != step.number)
                    Fail(step, "expected the stored \"" + step.name + "\" to be " + wanted + "; it is " +
                                   std::to_string(stored));
            } else if (const std::string stored = settings.GetString(step.name); stored != step.text) {
                Fail(step, "expected the stored \"" + step.name + "\" to be " + wanted + "; it is \"" +
                               stored + "\"");
            }
            return true;
        }
        case Does::ExpectLog:
            if (!LogSaid(step.text, false))
                Fail(step, "expected the log to have said \"" + step.text + "\"; it has not");
            return true;
        case Does::Quit:
            engine_.RequestQuit();
            return true;
        case Does::Deadline:
            // Deadlines are never handed to Do: the constructor keeps them in deadlines_, which
            // Render and Finish check.
            return true;
    }
    return true;
}

void Plan::BeginFrame(platform::Engine&) {
    ++frame_;
}

void Plan::Render(platform::Engine&) {
    if (failed_ || finished_) return;
    // Deadlines come before steps, and the log is searched before the frame is compared, so a line
    // said by the time Render runs in frame 600 still meets "by frame 600".
    for (auto it = deadlines_.begin(); it != deadlines_.end();) {
        if (LogSaid(it->logText, true)) {
            it = deadlines_.erase(it);
        } else if (frame_ >= it->frames) {
            Fail(*it,
                 "expected the " + it->text + " by frame " + std::to_string(it->frames) + "; it was not");
            return;
        } else {
            ++it;
        }
    }
    // Several steps can be done in one frame, each as soon as the one before it is done. A step
    // still under way stays at the front and is tried again in the next frame.
    while (!steps_.empty() && Due(steps_.front())) {
        if (!Do(steps_.front())) break;
        if (failed_) return;
        const bool quits = steps_.front().does == Step::Does::Quit;
        steps_.pop_front();
        lastDone_ = frame_;
        // Emptying the queue also keeps Finish from reporting the skipped steps as never done;
        // open deadlines are still judged there.
        if (quits) steps_.clear();  // the plan ends there
    }
    if (endsRun_ && steps_.empty() && deadlines_.empty()) engine_.RequestQuit();
}

// Runs once, however often it is called. The steps at the end go first, then the first step left
// in the queue counts as a failure, then any deadline whose line was not logged.
void Plan::Finish() {
    if (finished_) return;
    finished_ = true;
    if (failed_) return;
    for (const Step& step : atEnd_) {
        Do(step);
        if (failed_) return;
    }
    if (!steps_.empty()) {
        // A step without a WHEN, or a press already asked for, had its turn but was not completed;
        // otherwise the WHEN never came, and whenText says which.
        Fail(steps_.front(), steps_.front().when == Step::When::Now || pressDoneAt_
                                 ? "the run ended before this step was done"
                                 : "the run ended before \"" + steps_.front().whenText + "\" came");
        return;
    }
    for (const Step& deadline : deadlines_) {
        // The frame does not matter here: a run that ends in frame 200 fails "by frame 600" if the
        // line has not been logged.
        if (!LogSaid(deadline.logText, true)) {
            Fail(deadline, "the run ended before the " + deadline.text);
            return;
        }
    }
}

}  // namespace apps
