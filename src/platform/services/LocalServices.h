#pragma once
/// The outside services as this machine provides them: every report goes to the event journal
/// (`events.jsonl` in the data directory). The social service finishes initialising on the next frame.

#include <functional>
#include <vector>

#include "platform/services/AnalyticsServices.h"
#include "platform/services/EventJournal.h"

namespace platform {

class LocalProgressionAnalytics final : public ProgressionAnalytics {
public:
    explicit LocalProgressionAnalytics(EventJournal& journal) : journal_(journal) {}
    void Initialize() override;
    void ProgressionEvent(ProgressionStatus status, const std::string& name) override;
    /// Journals the step under the service "tutorial".
    void TutorialStep(std::string_view step, const nlohmann::json& fields) override;

private:
    EventJournal& journal_;
};

class LocalPublisherAnalytics final : public PublisherAnalytics {
public:
    explicit LocalPublisherAnalytics(EventJournal& journal) : journal_(journal) {}
    void LevelStarted(int level) override;
    void LevelCompleted(int level) override;
    void LevelFailed(int level) override;

private:
    EventJournal& journal_;
};

class LocalSocialService final : public SocialService {
public:
    explicit LocalSocialService(EventJournal& journal) : journal_(journal) {}
    bool IsInitialized() const override { return initialized_; }
    void Initialize(std::function<void()> onDone) override;
    void ActivateApp() override;
    /// Completes a pending initialisation, at the start of the frame after it was asked for.
    void BeginFrame(Engine& engine) override;

private:
    EventJournal& journal_;
    bool initialized_ = false;
    std::vector<std::function<void()>> pending_;
    int64_t askedInFrame_ = -1;
};

}  // namespace platform
