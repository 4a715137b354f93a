#pragma once
/// A component that takes its place in an engine service while it is live, and leaves it when it stops
/// being live or is destroyed: the physics bodies, colliders and joints in their worlds.
///
/// The service is looked up each time the component becomes live. When the program never added it, the
/// component reports that once, as an error naming its object and the service to add, and otherwise
/// stays quiet and out of it; a service added later is joined the next time the component is switched on.

#include <cassert>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/Component.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/log/Log.h"

namespace platform {

template <class Service>
class ServiceMember : public Component {
public:
    ~ServiceMember() override {
        // The concrete class leaves in its own destructor (`LeaveService`), while its parts still exist.
        assert(service_ == nullptr && "a service member was destroyed while still in its service");
    }

    /// The service this component is in now, or null.
    Service* GetService() const { return service_; }

    void OnSwitchedOn() override {
        if (service_ != nullptr) return;
        try {
            service_ = &GetEngine().template RequireSystem<Service>();
        } catch (const MissingSystemError& e) {
            ReportMissingService(e.what());
            return;
        }
        Join(*service_);
    }
    void OnSwitchedOff() override { LeaveService(); }
    void OnDestroyed() override { LeaveService(); }

protected:
    /// Takes the component's place in `service`; `GetService()` already answers `service`.
    virtual void Join(Service& service) = 0;
    /// Gives the place up; `GetService()` answers null afterwards.
    virtual void Leave(Service& service) = 0;

    /// Leaves the service now, if in it. Each concrete class calls this from its destructor, for a
    /// component freed without its switched-off callback.
    void LeaveService() {
        if (service_ == nullptr) return;
        Service& service = *service_;
        Leave(service);
        service_ = nullptr;
    }

private:
    // The service forgets its members when it goes first.
    friend Service;
    void ForgetService() { service_ = nullptr; }

    void ReportMissingService(const char* why) {
        if (reported_) return;
        reported_ = true;
        Log::Error(GetTypeName() + " on '" + GetObject().GetName() + "' is left out: " + why, this);
    }

    Service* service_ = nullptr;
    bool reported_ = false;
};

}  // namespace platform
