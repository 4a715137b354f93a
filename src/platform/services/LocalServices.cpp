/*
 * Turns analytics and social calls into journal reports, filed under a service and an event name.
 * Social initialisation takes two steps: Initialize queues the callback and notes the frame, then
 * BeginFrame in a later frame marks the service ready and runs the queue.
 */
#include "platform/services/LocalServices.h"

#include "platform/core/engine/Engine.h"

namespace platform {

std::string_view ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    return "unknown";
}

void LocalProgressionAnalytics::Initialize() {
    journal_.Append("progression", "initialize");
}

void LocalProgressionAnalytics::ProgressionEvent(ProgressionStatus status, const std::string& name) {
    journal_.Append("progression", ToString(status), {{"progression", name}});
}

void LocalProgressionAnalytics::TutorialStep(std::string_view step, const nlohmann::json& fields) {
    journal_.Append("tutorial", step, fields);
}

void LocalPublisherAnalytics::LevelStarted(int level) {
    journal_.Append("publisher", "level started", {{"level", level}});
}
void LocalPublisherAnalytics::LevelCompleted(int level) {
    journal_.Append("publisher", "level completed", {{"level", level}});
}
void LocalPublisherAnalytics::LevelFailed(int level) {
    journal_.Append("publisher", "level failed", {{"level", level}});
}

void LocalSocialService::Initialize(std::function<void()> onDone) {
    journal_.Append("social", "initialize");
    pending_.push_back(std::move(onDone));
    // Asked in frame 7, it completes in frame 8. Another request while one is pending moves the
    // mark for the whole queue. With no current engine the mark stays as it was, at first -1,
    // which any frame from 0 on passes.
    if (Engine* engine = Engine::TryCurrent()) askedInFrame_ = engine->GetTime().FrameCount();
}

void LocalSocialService::ActivateApp() {
    journal_.Append("social", "activate app");
}

void LocalSocialService::BeginFrame(Engine& engine) {
    if (pending_.empty() || engine.GetTime().FrameCount() <= askedInFrame_) return;
    // Set before the callbacks run, so they already find the service initialised.
    initialized_ = true;
    journal_.Append("social", "initialized");
    // The queue is emptied first, so a callback may call Initialize again without disturbing this
    // loop; its request waits for a later frame.
    std::vector<std::function<void()>> callbacks = std::move(pending_);
    pending_.clear();
    for (auto& callback : callbacks) {
        if (callback) callback();
    }
}

}  // namespace platform
