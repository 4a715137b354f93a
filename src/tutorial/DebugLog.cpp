/*
 * Builds the tutorial's coloured log lines and writes them when debug mode is on; the type decides
 * the colour, not the log level, so an Error line is also written as information.
 */
#include "tutorial/DebugLog.h"

#include "platform/core/objects/SceneObject.h"
#include "platform/log/Log.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

// The views point at string literals, so they stay valid for the whole run.
std::string_view ColourCodeOf(DebugType type) {
    switch (type) {
        case DebugType::Normal:
            return "FFFFFF";
        case DebugType::Info:
            return "00D2FF";
        case DebugType::Successful:
            return "0EFF0B";
        case DebugType::Error:
            return "FF4058";
        case DebugType::None:
            break;
    }
    return {};
}

std::string FormatDebugLine(std::string_view message, DebugType type) {
    std::string text = "<color=#9F7FFF>QUORVANT TUTORIAL SYSTEM:</color>\n<color=#";
    text += ColourCodeOf(type);
    text += '>';
    text += message;
    text += "</color>";
    return text;
}

void WriteDebugLine(bool debugMode, std::string_view message, const platform::SceneObject* context,
                    DebugType type) {
    // Tested before formatting, so a switched-off log builds no text.
    if (!debugMode) return;
    // Of the context object only the name is passed on.
    platform::Log::Info(FormatDebugLine(message, type), context != nullptr
                                                            ? platform::LogContext(context->GetName())
                                                            : platform::LogContext());
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
