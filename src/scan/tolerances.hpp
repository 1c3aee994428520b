// The postal tolerances a scanned code is measured against, in inches: USPS-B-3200 for the
// Intelligent Mail barcode, the Domestic Mail Manual 708.4 and Publication 25 for POSTNET.
#pragma once

#include <array>
#include <string_view>

#include "scan/code.hpp"

namespace torvelin::scan {

struct Tolerance {
    double least;
    double most;  // 0 where there is no upper limit
};

struct Tolerances {
    Tolerance width;
    Tolerance bars_per_inch;
    // The full, ascender or descender, and tracker bars; or the tall, (none) and short bars.
    Tolerance tallest;
    Tolerance middle;
    Tolerance lowest;
    std::array<Tolerance, SIDES> clear;  // above, below, left, right
};

inline constexpr Tolerances IMB_TOLERANCES = {
    {0.015, 0.025}, {20, 24},       {0.125, 0.165},
    {0.083, 0.111}, {0.039, 0.057}, {{{0.028, 0}, {0.028, 0}, {0.125, 0}, {0.125, 0}}},
};

inline constexpr Tolerances POSTNET_TOLERANCES = {
    {0.015, 0.025}, {20, 24},       {0.115, 0.135},
    {0, 0},         {0.040, 0.060}, {{{0.040, 0}, {0.040, 0}, {0.125, 0}, {0.125, 0}}},
};

[[nodiscard]] constexpr const Tolerances& tolerances_of(ScannedCode::Kind kind)
{
    return kind == ScannedCode::Kind::postnet ? POSTNET_TOLERANCES : IMB_TOLERANCES;
}

[[nodiscard]] constexpr bool within(const Tolerance& tolerance, double value)
{
    return value >= tolerance.least && (tolerance.most == 0 || value <= tolerance.most);
}

}  // namespace torvelin::scan

namespace torvelin::scan {

// What of a code is out of its tolerances, by name ("bar width", "clear space left", "1 bar
// that reads wrong"), as far as its resolution lets it be measured.
struct Verdict {
    bool measured = false;  // false where the resolution is not known
    std::array<std::string_view, 12> out{};
    std::size_t count = 0;
};

[[nodiscard]] Verdict verdict_of(const ScannedCode& code, const Resolution& resolution);

}  // namespace torvelin::scan
