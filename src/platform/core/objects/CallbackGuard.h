#pragma once
/// Runs a component callback so that an exception escaping it is logged with the object and the
/// component, and the frame goes on.

#include <exception>

namespace platform {

class Component;

namespace detail {
void ReportCallbackException(const Component& component, const char* callback, const char* what);
}

template <class F>
inline void GuardedCall(Component& component, const char* callback, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        detail::ReportCallbackException(component, callback, e.what());
    } catch (...) {
        detail::ReportCallbackException(component, callback, "an exception that is not a std::exception");
    }
}

}  // namespace platform
