#pragma once
/// Outside services that write every call into one list, in order, for tests. The social service can be
/// told to fail its initialisation.

#include <functional>
#include <string>
#include <vector>

#include "platform/services/AnalyticsServices.h"

namespace platform {

/// The calls, as "progression start Level_3", "publisher started 3", "social activate" and so on.
using CallRecord = std::vector<std::string>;

class CapturingProgressionAnalytics final : public ProgressionAnalytics {
public:
    explicit CapturingProgressionAnalytics(CallRecord& calls) : calls_(calls) {}
    void Initialize() override { calls_.push_back("progression initialize"); }
    void ProgressionEvent(ProgressionStatus status, const std::string& name) override {
        calls_.push_back("progression " + std::string(ToString(status)) + " " + name);
    }
    /// "tutorial <step> <tutorial>[/<stage>][ <seconds>s]", the seconds as the journal keeps them.
    void TutorialStep(std::string_view step, const nlohmann::json& fields) override {
        std::string call = "tutorial " + std::string(step) + " " + fields.value("tutorial", "");
        if (fields.contains("stage")) call += "/" + fields.value("stage", "");
        if (fields.contains("seconds")) call += " " + fields["seconds"].dump() + "s";
        calls_.push_back(std::move(call));
    }

private:
    CallRecord& calls_;
};

class CapturingPublisherAnalytics final : public PublisherAnalytics {
public:
    explicit CapturingPublisherAnalytics(CallRecord& calls) : calls_(calls) {}
    void LevelStarted(int level) override { calls_.push_back("publisher started " + std::to_string(level)); }
    void LevelCompleted(int level) override {
        calls_.push_back("publisher completed " + std::to_string(level));
    }
    void LevelFailed(int level) override { calls_.push_back("publisher failed " + std::to_string(level)); }

private:
    CallRecord& calls_;
};

class CapturingSocialService final : public SocialService {
public:
    explicit CapturingSocialService(CallRecord& calls, bool initialisationSucceeds = true)
        : calls_(calls), succeeds_(initialisationSucceeds) {}
    bool IsInitialized() const override { return initialized_; }
    void Initialize(std::function<void()> onDone) override {
        calls_.push_back("social initialize");
        pending_ = std::move(onDone);
    }
    void ActivateApp() override { calls_.push_back("social activate"); }
    /// Finishes the initialisation at the start of the next frame, as the real one does later.
    void BeginFrame(Engine&) override {
        if (!pending_) return;
        initialized_ = succeeds_;
        auto done = std::move(pending_);
        pending_ = nullptr;
        done();
    }

private:
    CallRecord& calls_;
    bool succeeds_;
    bool initialized_ = false;
    std::function<void()> pending_;
};

}  // namespace platform
