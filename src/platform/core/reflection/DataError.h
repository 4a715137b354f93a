#pragma once
/// The error raised while reading scene data: which file, where in it (a JSON pointer, and the scene
/// object being read by its path of names), and what was expected there.

#include <stdexcept>
#include <string>

namespace platform {

class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string pointer, std::string message, std::string object = {})
        : std::runtime_error(Format(file, pointer, object, message)),
          file_(std::move(file)),
          pointer_(std::move(pointer)),
          object_(std::move(object)),
          message_(std::move(message)) {}

    const std::string& GetFile() const { return file_; }
    /// The JSON pointer of the offending value ("" for the whole document).
    const std::string& GetPointer() const { return pointer_; }
    /// The path of names of the scene object being read ("Level/Pipe 1/Counter"), empty when none.
    const std::string& GetObjectPath() const { return object_; }
    /// What was wrong, usually "expected ...".
    const std::string& GetMessage() const { return message_; }

private:
    static std::string Format(const std::string& file, const std::string& pointer, const std::string& object,
                              const std::string& message) {
        return file + ": at " + (pointer.empty() ? std::string("the top") : pointer) + ": " + message +
               (object.empty() ? std::string() : " (in the object \"" + object + "\")");
    }
    std::string file_;
    std::string pointer_;
    std::string object_;
    std::string message_;
};

}  // namespace platform
