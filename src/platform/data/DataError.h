#pragma once
/// The error raised while reading scene data: which file, where in it (a JSON pointer), and what was
/// expected there.

#include <stdexcept>
#include <string>

namespace platform {

class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string pointer, std::string message)
        : std::runtime_error(Format(file, pointer, message)),
          file_(std::move(file)),
          pointer_(std::move(pointer)),
          message_(std::move(message)) {}

    const std::string& GetFile() const { return file_; }
    /// The JSON pointer of the offending value ("" for the whole document).
    const std::string& GetPointer() const { return pointer_; }
    /// What was wrong, usually "expected ...".
    const std::string& GetMessage() const { return message_; }

private:
    static std::string Format(const std::string& file, const std::string& pointer,
                              const std::string& message) {
        return file + ": at " + (pointer.empty() ? std::string("the top") : pointer) + ": " + message;
    }
    std::string file_;
    std::string pointer_;
    std::string message_;
};

}  // namespace platform
