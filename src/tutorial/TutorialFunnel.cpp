/*
 * Turns players' step journals into per-stage counts and times, and prints them as a text table or
 * an SVG chart. `AddPath` finds the journals and passes each to `AddPlayer`, which reads it line
 * by line, gathers what that one player did, and then adds this to the shared tallies so that a
 * player counts at most once per stage and outcome. `Summarise` derives drop-outs and percentiles
 * from the tallies, and `Table` and `Svg` format its result without touching them. Lines that
 * cannot be used are counted and passed over, so a damaged journal still contributes the rest.
 */
#include "tutorial/TutorialFunnel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace QUORVANT::TUTORIAL_SYSTEM {

namespace {

/// The fields of a journal line the funnel reads. Texts point into the line, or into `owned` when they
/// held escapes.
struct StepLine {
    // The views hold while the journal text and this very object live: a copy's views would still
    // point into the `owned` texts of the original.
    std::string_view service, event, tutorial, stage;
    bool hasService = false, hasEvent = false;
    // Here and in `seconds`, -1 stands for missing or unusable, which keeps a real 0 apart from no
    // value.
    int stageIndex = -1;
    double seconds = -1;
    std::string owned[4];
};

// Torn is text that does not parse as one JSON object; Foreign parses but lacks a text for
// `service` or `event`.
enum class LineKind { Read, Torn, Foreign };

// Writes one code point in one to four bytes. U+00E9 falls in the second range: 0xE9 >> 6 is 3,
// giving 0xC3, and the low six bits, 0x29, give 0xA9. The caller must have joined or refused
// surrogates beforehand.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

/// A reader of one line of flat JSON (an object of texts, numbers, true, false and null): the shape of
/// every line the journal writes, read without building a document. A line with a nested value is
/// handed to the full parser instead.
class FlatReader {
public:
    // Keeps a view and no copy, so the text must outlive the reader.
    explicit FlatReader(std::string_view text) : s_(text) {}

    /// Reads the object; false when the text is not one (torn), `nested` when it holds objects or arrays.
    bool Read(StepLine& line, bool& nested) {
        nested = false;
        SkipSpace();
        if (!Eat('{')) return false;
        SkipSpace();
        // An empty object is well formed; having neither service nor event, it ends up as Foreign.
        if (Eat('}')) return AtEnd();
        for (;;) {
            SkipSpace();
            std::string key;
            std::string_view keyView;
            if (!String(keyView, key)) return false;
            SkipSpace();
            if (!Eat(':')) return false;
            SkipSpace();
            if (!Value(keyView, line, nested)) return false;
            // Stops at the first nested value with the rest unread, so `line` may be half filled
            // and the caller must start over.
            if (nested) return true;
            SkipSpace();
            // The next round demands a key, so a comma right before the closing brace makes the
            // line torn.
            if (Eat(',')) continue;
            if (Eat('}')) return AtEnd();
            return false;
        }
    }

private:
    // Anything but white space after the closing brace fails, such as two objects run together on
    // one line.
    bool AtEnd() {
        SkipSpace();
        return i_ == s_.size();
    }
    void SkipSpace() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n')) ++i_;
    }
    bool Eat(char c) {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    // Takes exactly four digits, most significant first: "00e9" becomes 14 * 16 + 9 = 233.
    bool Hex4(uint32_t& code) {
        if (i_ + 4 > s_.size()) return false;
        code = 0;
        for (int k = 0; k < 4; ++k) {
            const int h = Hex(s_[i_++]);
            if (h < 0) return false;
            code = code * 16 + uint32_t(h);
        }
        return true;
    }
    /// A text: `view` points into the line, or into `owned` when it had escapes.
    bool String(std::string_view& view, std::string& owned) {
        if (!Eat('"')) return false;
        const size_t start = i_;
        // The common case: a text without a backslash is scanned and returned as a view, with no
        // copy.
        while (i_ < s_.size() && s_[i_] != '"' && s_[i_] != '\\') {
            // JSON forbids raw control characters in a text. The cast matters because UTF-8 bytes
            // from 0x80 up are negative where char is signed, and would be refused too.
            if (static_cast<unsigned char>(s_[i_]) < 0x20) return false;
            ++i_;
        }
        if (i_ >= s_.size()) return false;
        if (s_[i_] == '"') {
            view = s_.substr(start, i_ - start);
            ++i_;
            return true;
        }
        // Starts the copy with what was scanned so far; the loop then begins at the backslash
        // itself.
        owned.assign(s_.substr(start, i_ - start));
        while (i_ < s_.size()) {
            const char c = s_[i_++];
            if (c == '"') {
                // The view is taken at the closing quote, because `owned` may move its storage
                // while it grows.
                view = owned;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                owned += c;
                continue;
            }
            if (i_ >= s_.size()) return false;
            const char e = s_[i_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    owned += e;
                    break;
                case 'b':
                    owned += '\b';
                    break;
                case 'f':
                    owned += '\f';
                    break;
                case 'n':
                    owned += '\n';
                    break;
                case 'r':
                    owned += '\r';
                    break;
                case 't':
                    owned += '\t';
                    break;
                case 'u': {
                    uint32_t code = 0;
                    if (!Hex4(code)) return false;
                    // A code point above 0xFFFF is written as two escapes. For D83D and DE00 the
                    // parts are 0x3D << 10 = 0xF400 and 0x200, which with 0x10000 make 0x1F600. A
                    // high half without its low half makes the line torn.
                    if (code >= 0xD800 && code < 0xDC00) {
                        uint32_t low = 0;
                        if (!Eat('\\') || !Eat('u') || !Hex4(low) || low < 0xDC00 || low >= 0xE000)
                            return false;
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else if (code >= 0xDC00 && code < 0xE000) {
                        // A low half with no high half before it is no character.
                        return false;
                    }
                    AppendUtf8(owned, code);
                    break;
                }
                default:
                    return false;
            }
        }
        return false;
    }
    // What follows the word is not looked at here: after "truex" `Read` finds neither a comma nor
    // a brace and refuses the line.
    bool Word(std::string_view word) {
        if (s_.substr(i_, word.size()) != word) return false;
        i_ += word.size();
        return true;
    }
    /// A number as JSON writes it: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool Number(double& value) {
        const size_t start = i_;
        const auto digits = [&] {
            const size_t from = i_;
            while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
            return i_ > from;
        };
        Eat('-');
        // A leading zero must stand alone: in "012" the number ends after the 0, and `Read` then
        // fails on the 1.
        if (Eat('0')) {
        } else if (!digits()) {
            return false;
        }
        if (Eat('.') && !digits()) return false;
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            // Takes at most one sign, a plus or else a minus.
            if (!Eat('+')) Eat('-');
            if (!digits()) return false;
        }
        // Long numbers are no step's indexes or seconds: read them as zero rather than copy them.
        char buffer[64];
        const size_t length = i_ - start;
        if (length >= sizeof buffer) {
            value = 0;
            return true;
        }
        // `strtod` needs a terminating zero, which a view into the line does not have, hence the
        // copy. The length check above leaves room for 63 characters and the zero.
        s_.copy(buffer, length, start);
        buffer[length] = '\0';
        value = std::strtod(buffer, nullptr);
        // A number too large for a double, such as 1e999, comes back as infinity and makes the
        // line torn.
        return std::isfinite(value);
    }
    bool Value(std::string_view key, StepLine& line, bool& nested) {
        if (i_ >= s_.size()) return false;
        // The first character settles the kind of value; whatever matches none of the cases must
        // be a number.
        const char c = s_[i_];
        if (c == '{' || c == '[') {
            nested = true;
            return true;
        }
        if (c == '"') {
            // The slot pairs each wanted key with its own `owned` text, so that escapes in one
            // field cannot overwrite another. A key that occurs twice keeps its last value.
            int slot = -1;
            std::string_view* target = nullptr;
            if (key == "service") {
                slot = 0, target = &line.service, line.hasService = true;
            } else if (key == "event") {
                slot = 1, target = &line.event, line.hasEvent = true;
            } else if (key == "tutorial") {
                slot = 2, target = &line.tutorial;
            } else if (key == "stage") {
                slot = 3, target = &line.stage;
            }
            // Texts under other keys still have to be read to find where they end; they land here
            // and are dropped.
            std::string scratch;
            std::string_view view;
            if (!String(view, slot >= 0 ? line.owned[slot] : scratch)) return false;
            if (target != nullptr) *target = view;
            return true;
        }
        if (c == 't') return Word("true");
        if (c == 'f') return Word("false");
        if (c == 'n') return Word("null");
        double value = 0;
        if (!Number(value)) return false;
        // Accepts whole numbers below a million, which keeps the cast to int in range: 2 and 2.0
        // give 2, while 2.5 and -1 leave the field as it was.
        if (key == "stageIndex" && value >= 0 && value < 1e6 && value == std::floor(value))
            line.stageIndex = int(value);
        if (key == "seconds" && value >= 0) line.seconds = value;
        return true;
    }

    std::string_view s_;
    size_t i_ = 0;
};

/// Reads one line through the full parser (a line with nested values).
LineKind ReadFull(std::string_view text, StepLine& line) {
    // The `false` turns exceptions off: a failed parse returns a discarded value, which is no
    // object and so counts as torn.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return LineKind::Torn;
    const auto text_of = [&](const char* key, std::string& into, std::string_view& view) {
        auto it = json.find(key);
        if (it == json.end() || !it->is_string()) return false;
        // The text is copied first and the view taken from the copy, since the document is gone
        // when this function returns.
        into = it->get<std::string>();
        view = into;
        return true;
    };
    line.hasService = text_of("service", line.owned[0], line.service);
    line.hasEvent = text_of("event", line.owned[1], line.event);
    text_of("tutorial", line.owned[2], line.tutorial);
    text_of("stage", line.owned[3], line.stage);
    if (auto it = json.find("stageIndex"); it != json.end() && it->is_number_integer() && *it >= 0)
        line.stageIndex = it->get<int>();
    if (auto it = json.find("seconds"); it != json.end() && it->is_number() && *it >= 0)
        line.seconds = it->get<double>();
    return line.hasService && line.hasEvent ? LineKind::Read : LineKind::Foreign;
}

LineKind ReadLine(std::string_view text, StepLine& line) {
    FlatReader reader(text);
    bool nested = false;
    if (!reader.Read(line, nested)) return LineKind::Torn;
    if (nested) {
        // Clears what the flat reader had filled in before it met the nested value, so no view or
        // flag of the first attempt survives.
        line = StepLine{};
        return ReadFull(text, line);
    }
    return line.hasService && line.hasEvent ? LineKind::Read : LineKind::Foreign;
}

/// What one player did at one stage.
struct PlayerStage {
    // `left` records that a leaving step came with a time, so that a total of 0 seconds still
    // counts while a stage without any time stays out of the percentiles.
    bool reached = false, completed = false, skipped = false, wentBack = false, left = false;
    double seconds = 0;
};

// Takes the values by copy, because `nth_element` reorders them and the tallies are const to the
// caller.
double Percentile(std::vector<float> values, double fraction) {
    if (values.empty()) return 0;
    // The nearest rank, counted from 1 and turned into an index: of 10 values at 0.9 the rank is 9
    // and the index 8. Of 4 values at 0.5 it is the second smallest, with no averaging. A fraction
    // of 0 skips the subtraction, which would wrap around below zero.
    const size_t at = std::min(values.size() - 1,
                               size_t(std::ceil(fraction * double(values.size()))) - (fraction > 0 ? 1 : 0));
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(at), values.end());
    return values[at];
}

// Works character by character in one pass, so the ampersands it writes are not escaped again.
// Bytes of multi-byte UTF-8 characters pass through unchanged.
std::string XmlEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                // Control characters have no place in an SVG text.
                if (static_cast<unsigned char>(c) >= 0x20) out += c;
        }
    }
    return out;
}

std::string Fixed(double value, int decimals) {
    char buffer[64];
    // `snprintf` cuts a very long number off at the buffer's end rather than writing past it.
    // 12.34 with one decimal gives "12.3".
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

}  // namespace

void TutorialFunnel::AddPlayer(std::string_view journal) {
    // Each call is one player, even when the journal is empty.
    ++players_;
    // What this player did is kept apart until the journal is read through: a stage shown three
    // times still adds 1 to `reached`. `std::less<>` allows a lookup by string view without
    // building a string.
    std::map<std::string, std::map<int, PlayerStage>, std::less<>> seen;
    std::map<std::string, std::array<bool, 3>, std::less<>> tutorialSeen;  // started, completed, skipped
    size_t start = 0;
    while (start < journal.size()) {
        size_t end = journal.find('\n', start);
        // The last line may lack its newline; it then ends where the journal ends.
        if (end == std::string_view::npos) end = journal.size();
        const std::string_view text = journal.substr(start, end - start);
        start = end + 1;
        if (text.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        // Counted after the test for blank lines and before parsing, so the total includes torn
        // and foreign lines.
        ++lines_;
        StepLine line;
        const LineKind kind = ReadLine(text, line);
        if (kind == LineKind::Torn) {
            ++torn_;
            continue;
        }
        if (kind == LineKind::Foreign) {
            ++foreign_;
            continue;
        }
        // Lines of other services are well formed: they stay in the line count but are reported
        // neither as torn nor as foreign.
        if (line.service != "tutorial") continue;
        const std::string_view step = line.event;
        if (step == "tutorial started" || step == "tutorial completed" || step == "tutorial skipped") {
            auto it = tutorialSeen.find(line.tutorial);
            if (it == tutorialSeen.end())
                it = tutorialSeen.emplace(std::string(line.tutorial), std::array<bool, 3>{}).first;
            // The positions are 0 for started, 1 for completed and 2 for skipped, the order in
            // which they are added up below.
            it->second[step == "tutorial started" ? 0 : step == "tutorial completed" ? 1 : 2] = true;
            continue;
        }
        // A step without a usable index cannot be assigned to a stage.
        if (line.stageIndex < 0) continue;
        auto byTutorial = seen.find(line.tutorial);
        if (byTutorial == seen.end())
            byTutorial = seen.emplace(std::string(line.tutorial), std::map<int, PlayerStage>{}).first;
        PlayerStage& stage = byTutorial->second[line.stageIndex];
        TutorialTally& tally = tutorials_[std::string(line.tutorial)];
        StageTally& stageTally = tally.stages[line.stageIndex];
        // The first name that is not empty stays, across players too, so the order in which
        // journals are added can decide the label.
        if (stageTally.name.empty()) stageTally.name = std::string(line.stage);
        if (step == "stage shown") {
            stage.reached = true;
            continue;
        }
        bool leaves = true;
        if (step == "stage completed") {
            stage.completed = true;
        } else if (step == "stage skipped") {
            stage.skipped = true;
        } else if (step == "stage back") {
            stage.wentBack = true;
        } else {
            leaves = false;
        }
        if (leaves) {
            // Leaving a stage implies having reached it, which covers a journal whose "stage
            // shown" line was lost.
            stage.reached = true;
            if (line.seconds >= 0) {
                // Several visits add up: 4 s before going back and 6 s on the return make 10 s for
                // this player.
                stage.seconds += line.seconds;
                stage.left = true;
            }
        }
    }
    for (const auto& [name, flags] : tutorialSeen) {
        TutorialTally& tally = tutorials_[name];
        // Each flag adds 0 or 1, so a tutorial started twice by one player counts once.
        tally.started += flags[0];
        tally.completed += flags[1];
        tally.skipped += flags[2];
    }
    for (auto& [name, stages] : seen) {
        TutorialTally& tally = tutorials_[name];
        for (const auto& [index, stage] : stages) {
            StageTally& stageTally = tally.stages[index];
            stageTally.reached += stage.reached;
            stageTally.completed += stage.completed;
            stageTally.skipped += stage.skipped;
            stageTally.wentBack += stage.wentBack;
            // One total per player goes in, so the percentiles are over players and not over
            // visits.
            if (stage.left) stageTally.seconds.push_back(float(stage.seconds));
        }
    }
}

// Takes a journal file of any name, or a directory searched at every depth for `events.jsonl`. A
// directory without such files succeeds and adds no player.
bool TutorialFunnel::AddPath(const std::filesystem::path& path, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    // A path that does not exist is no directory either; it goes on as a file and fails at the
    // open below.
    if (fs::is_directory(path, ec)) {
        for (auto it =
                 fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            // An error code of its own, so that one entry whose type cannot be read is left out
            // without ending the walk.
            std::error_code fileError;
            if (it->path().filename() == "events.jsonl" && it->is_regular_file(fileError))
                files.push_back(it->path());
        }
        if (ec) {
            if (error) *error = path.string() + ": " + ec.message();
            return false;
        }
        // Directory order is unspecified; sorting makes the result repeatable, as the first
        // journal to name a stage sets its label.
        std::sort(files.begin(), files.end());
    } else {
        files.push_back(path);
    }
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            // Journals read before this one have already been added and stay in the tallies.
            if (error) *error = file.string() + ": cannot be read";
            return false;
        }
        std::ostringstream text;
        text << in.rdbuf();
        AddPlayer(text.str());
    }
    return true;
}

FunnelSummary TutorialFunnel::Summarise() const {
    FunnelSummary summary;
    summary.players = players_;
    summary.lines = lines_;
    summary.tornLines = torn_;
    summary.foreignLines = foreign_;
    // The maps are ordered, so tutorials come out by name and stages by index.
    for (const auto& [name, tally] : tutorials_) {
        FunnelTutorial tutorial;
        tutorial.name = name;
        tutorial.started = tally.started;
        tutorial.completed = tally.completed;
        tutorial.skipped = tally.skipped;
        for (const auto& [index, stage] : tally.stages) {
            FunnelStage out;
            out.name = stage.name;
            out.index = index;
            out.reached = stage.reached;
            out.completed = stage.completed;
            out.skipped = stage.skipped;
            out.wentBack = stage.wentBack;
            // Counts everyone who reached the stage and did not complete it, players who skipped
            // it included: 10 reached and 7 completed give 3.
            out.dropped = std::max<int64_t>(0, stage.reached - stage.completed);
            out.medianSeconds = Percentile(stage.seconds, 0.5);
            out.p90Seconds = Percentile(stage.seconds, 0.9);
            tutorial.stages.push_back(std::move(out));
        }
        summary.tutorials.push_back(std::move(tutorial));
    }
    return summary;
}

std::string TutorialFunnel::Table(const FunnelSummary& summary) {
    std::string out =
        std::to_string(summary.players) + " players, " + std::to_string(summary.lines) + " lines";
    if (summary.tornLines > 0 || summary.foreignLines > 0) {
        out += " (" + std::to_string(summary.tornLines) + " torn and " +
               std::to_string(summary.foreignLines) + " foreign lines passed over)";
    }
    out += "\n";
    for (const FunnelTutorial& tutorial : summary.tutorials) {
        out += "\n" + tutorial.name + ": " + std::to_string(tutorial.started) + " started, " +
               std::to_string(tutorial.completed) + " completed, " + std::to_string(tutorial.skipped) +
               " skipped\n";
        char line[256];
        // The column widths here must match those of the row format below, or the headings no
        // longer stand over their numbers.
        std::snprintf(line, sizeof line, "  %3s  %-28s %8s %9s %7s %5s %8s %7s %9s\n", "#", "stage",
                      "reached", "completed", "skipped", "back", "median s", "p90 s", "drop-out");
        out += line;
        for (const FunnelStage& stage : tutorial.stages) {
            // The share is of those who reached this stage, not of all players; a stage nobody
            // reached shows 0 instead of dividing by zero.
            const double share =
                stage.reached > 0 ? 100.0 * double(stage.dropped) / double(stage.reached) : 0;
            const std::string drop = std::to_string(stage.dropped) + " (" + Fixed(share, 1) + "%)";
            // The precision in `%-28.28s` cuts long names at 28 bytes, so they cannot push the
            // columns aside. Indexes count from 0 and are shown from 1.
            std::snprintf(line, sizeof line, "  %3d  %-28.28s %8lld %9lld %7lld %5lld %8s %7s %9s\n",
                          stage.index + 1, stage.name.c_str(), (long long)stage.reached,
                          (long long)stage.completed, (long long)stage.skipped, (long long)stage.wentBack,
                          Fixed(stage.medianSeconds, 1).c_str(), Fixed(stage.p90Seconds, 1).c_str(),
                          drop.c_str());
            out += line;
        }
    }
    return out;
}

std::string TutorialFunnel::Svg(const FunnelSummary& summary) {
    constexpr int kWidth = 960, kLeft = 300, kBar = 520, kRow = 34, kTitle = 44;
    int rows = 0;
    for (const FunnelTutorial& tutorial : summary.tutorials) rows += 1 + int(tutorial.stages.size());
    // One row for each title and each stage, plus the extra height of a title: one tutorial with
    // three stages gives 70 + 4 * 34 + 10 + 40 = 256.
    const int height = 70 + rows * kRow + int(summary.tutorials.size()) * (kTitle - kRow) + 40;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kWidth) +
                      "\" height=\"" + std::to_string(height) +
                      "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"14\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#fbf9ff\"/>\n";
    svg += "<text x=\"20\" y=\"32\" font-size=\"20\" fill=\"#2f2a4a\">Tutorial funnel: " +
           std::to_string(summary.players) + " players</text>\n";
    svg += "<rect x=\"" + std::to_string(kLeft) +
           "\" y=\"44\" width=\"14\" height=\"14\" fill=\"#4fc35a\"/>"
           "<text x=\"" +
           std::to_string(kLeft + 20) +
           "\" y=\"56\" fill=\"#2f2a4a\">completed</text>"
           "<rect x=\"" +
           std::to_string(kLeft + 120) +
           "\" y=\"44\" width=\"14\" height=\"14\" fill=\"#f2a3a3\"/>"
           "<text x=\"" +
           std::to_string(kLeft + 140) + "\" y=\"56\" fill=\"#2f2a4a\">reached, not completed</text>\n";
    // The baseline that moves down the page; what is added to it per title and per stage must stay
    // within the height computed above.
    int y = 70;
    for (const FunnelTutorial& tutorial : summary.tutorials) {
        // The count that fills the whole bar width, chosen per tutorial. A stage may have been
        // reached by more players than have a recorded start, so the largest count wins; the
        // minimum of 1 below avoids a division by zero.
        int64_t most = tutorial.started;
        for (const FunnelStage& stage : tutorial.stages) most = std::max(most, stage.reached);
        most = std::max<int64_t>(most, 1);
        y += kTitle - kRow + 16;
        svg += "<text x=\"20\" y=\"" + std::to_string(y) +
               "\" font-size=\"17\" font-weight=\"bold\" fill=\"#2f2a4a\">" + XmlEscaped(tutorial.name) +
               " — " + std::to_string(tutorial.started) + " started, " + std::to_string(tutorial.completed) +
               " completed, " + std::to_string(tutorial.skipped) + " skipped</text>\n";
        y += 12;
        for (const FunnelStage& stage : tutorial.stages) {
            // With 20 as the largest count, 15 players reached give 520 * 15 / 20 = 390 units.
            const double reached = double(kBar) * double(stage.reached) / double(most);
            const double completed = double(kBar) * double(stage.completed) / double(most);
            svg += "<text x=\"" + std::to_string(kLeft - 10) + "\" y=\"" + std::to_string(y + 19) +
                   "\" text-anchor=\"end\" fill=\"#2f2a4a\">" + std::to_string(stage.index + 1) + ". " +
                   XmlEscaped(stage.name) + "</text>\n";
            svg += "<rect x=\"" + std::to_string(kLeft) + "\" y=\"" + std::to_string(y + 4) + "\" width=\"" +
                   Fixed(reached, 1) + "\" height=\"22\" rx=\"4\" fill=\"#f2a3a3\"/>\n";
            // Drawn after the bar for `reached` and at the same place, so the part of that bar
            // left uncovered shows the players who did not complete the stage.
            svg += "<rect x=\"" + std::to_string(kLeft) + "\" y=\"" + std::to_string(y + 4) + "\" width=\"" +
                   Fixed(completed, 1) + "\" height=\"22\" rx=\"4\" fill=\"#4fc35a\"/>\n";
            const double share =
                stage.reached > 0 ? 100.0 * double(stage.dropped) / double(stage.reached) : 0;
            svg += "<text x=\"" + std::to_string(kLeft + kBar + 10) + "\" y=\"" + std::to_string(y + 19) +
                   "\" fill=\"#2f2a4a\">" + std::to_string(stage.completed) + "/" +
                   std::to_string(stage.reached) + ", drop " + Fixed(share, 0) + "%, median " +
                   Fixed(stage.medianSeconds, 1) + " s</text>\n";
            y += kRow;
        }
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
