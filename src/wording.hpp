// Why a text was refused, in plain words: for standard error and for the page alike. Each
// reason is one UTF-8 text with no line end, starting in lower case. Each bar code words its
// own rules (postnet/reason.hpp, imb/reason.hpp) with the helpers here, which every bar code
// shares.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "text.hpp"

namespace torvelin {

// Long enough for the longest reason with the largest counts a size_t can hold.
using Reason = Text<192>;

// "1 digit", "2 digits".
void append_count(Reason& reason, std::size_t count, std::string_view one, std::string_view many);

// A character in UTF-8.
void append_utf8(Reason& reason, char32_t character);

// A character as a reason names it: "a blank", "the letter a", "an en dash (–)", "a fullwidth
// digit (５), not the digit 5", the control character U+0001, or the character in quotes.
void append_name(Reason& reason, char32_t character);

// "; this one is " and the character's name.
void append_this_one(Reason& reason, char32_t character);

// "character 6".
void append_character_number(Reason& reason, std::size_t position);

// How a text missed an option word that it starts almost as: the word with no blank after it
// ("--imb=DATA", "--imb" and a tab), with one hyphen ("-imb DATA"), with an en or em dash for
// the two hyphens ("—imb DATA", as word processors turn them), or --scan's own --dpi without
// --scan ("--dpi 600 FILE").
enum class NearMiss { no_blank_after, one_hyphen, dash, dpi_without_scan };

// What such a text probably meant: "--imb takes its data after a blank: torvelin --imb DATA"
// ("--scan takes its file after a blank: torvelin --scan FILE"),
// "the option is --imb, with two hyphens: torvelin --imb DATA", "the option is --imb, with two
// hyphens, not an em dash (—): torvelin --imb DATA", "--dpi goes after --scan, before the
// file: torvelin --scan --dpi 600 FILE". `operand` is what the option takes ("DATA", "FILE"),
// empty for one that takes nothing ("torvelin --help"); `dash` is the dash typed, for
// NearMiss::dash.
[[nodiscard]] Reason near_miss_reason(std::string_view option, std::string_view operand,
                                      NearMiss near_miss, char32_t dash = 0);

// What "--" alone probably meant: "-- alone names no option; the options are --imb, --read,
// --scan, --help and --version", the `options` in their order.
[[nodiscard]] Reason lone_hyphens_reason(std::span<const std::string_view> options);

}  // namespace torvelin
