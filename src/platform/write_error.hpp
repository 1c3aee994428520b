// For the platform layers: the one message a failed write of standard output prints.
#pragma once

#include <cstdint>
#include <string_view>

#include "text.hpp"

namespace torvelin::platform {

// "torvelin: write error", then ": " and the system's reason where it gives one, then the
// platform's line end. Long enough for any system message; a longer one is cut.
using WriteErrorMessage = Text<256>;

inline constexpr std::string_view WRITE_ERROR = "torvelin: write error";

// The message with `reason` (none when empty), ended by `line_end`, which is always kept.
[[nodiscard]] constexpr WriteErrorMessage write_error_message(std::string_view reason,
                                                              std::string_view line_end)
{
    WriteErrorMessage message(WRITE_ERROR);
    if (!reason.empty()) {
        message.append(": ");
        const std::size_t room = WriteErrorMessage::capacity - message.size() - line_end.size();
        message.append({reason.data(), reason.size() < room ? reason.size() : room});
    }
    message.append(line_end);
    return message;
}

// The reason for an error the system has no text for: "error" and its number.
[[nodiscard]] constexpr Text<16> error_number_text(std::uint32_t number)
{
    Text<16> text("error ");
    append_decimal(text, number);
    return text;
}

}  // namespace torvelin::platform
