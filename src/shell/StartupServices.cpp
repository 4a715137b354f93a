/*
 * Starts the social service during set-up and the progression analytics at the first frame. Both
 * are looked up as optional engine systems, so an engine without one skips its start.
 */
#include "shell/StartupServices.h"

#include "platform/core/engine/Engine.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/log/Log.h"
#include "platform/services/AnalyticsServices.h"

namespace jelly {

void Social_Initialize::OnSetUp() {
    auto* social = GetEngine().GetSystem<platform::SocialService>();
    if (social == nullptr) return;
    if (social->IsInitialized()) {
        social->ActivateApp();
        return;
    }
    // Initialisation may finish after this component is gone, so the callback holds a `Ref` and
    // checks it instead of capturing `this`.
    platform::Ref<Social_Initialize> self = *this;
    social->Initialize([self] {
        if (Social_Initialize* s = self.Get()) s->InitCallback();
    });
}

void Social_Initialize::InitCallback() {
    auto* social = GetEngine().GetSystem<platform::SocialService>();
    if (social == nullptr) return;
    // The callback carries no result, so success is read from the service itself.
    if (social->IsInitialized()) {
        social->ActivateApp();
    } else {
        platform::Log::Info("Failed to initialize the social service SDK");
    }
}

void Analytics_Initialize::OnFirstFrame() {
    if (auto* progression = GetEngine().GetSystem<platform::ProgressionAnalytics>())
        progression->Initialize();
}

}  // namespace jelly

namespace jelly {

void Social_Initialize::Describe(platform::ClassBuilder<Social_Initialize>& c) {
    c.Operation("InitCallback", &Social_Initialize::InitCallback);
}

}  // namespace jelly
