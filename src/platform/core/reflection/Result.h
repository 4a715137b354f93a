#pragma once
/// `Result<T>`: a value, or a message saying why there is none. Loaders and I/O return one instead of
/// throwing to their callers.

#include <string>
#include <utility>
#include <variant>

namespace platform {

/// The failure half of a result.
struct Failure {
    std::string message;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure.message)) {}

    bool HasValue() const { return state_.index() == 0; }
    explicit operator bool() const { return HasValue(); }
    T& operator*() { return std::get<0>(state_); }
    const T& operator*() const { return std::get<0>(state_); }
    T* operator->() { return &std::get<0>(state_); }
    /// Why there is no value (empty when there is one).
    const std::string& error() const {
        static const std::string none;
        return HasValue() ? none : std::get<1>(state_);
    }

private:
    std::variant<T, std::string> state_;
};

}  // namespace platform
