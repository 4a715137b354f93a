#pragma once
/// Components that start the outside services when the application starts.

#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"

namespace jelly {

/// Starts the social service when created, or tells an already started one that the application is
/// active.
class Social_Initialize : public platform::Component {
public:
    static void Describe(platform::ClassBuilder<Social_Initialize>& c);
    void OnSetUp() override;
    /// The social service has finished initialising.
    void InitCallback();
};

/// Starts the progression analytics service at its first frame.
class Analytics_Initialize : public platform::Component {
public:
    void OnFirstFrame() override;
};

/// A component with no behaviour.
class AdsController : public platform::Component {};

}  // namespace jelly
