// The screen of a searched image: for each code found, where it is and what it reads, then its
// measurements against the tolerances, each a piece of its own so that a narrow console breaks
// the line between them.
#include "console/console.hpp"
#include "record.hpp"
#include "scan/scan.hpp"
#include "scan/tolerances.hpp"

namespace torvelin::scan {
namespace {

using Piece = Text<160>;

// `value` rounded to `decimals` places.
void append_fixed(Piece& piece, double value, int decimals)
{
    double scale = 1;
    for (int place = 0; place < decimals; ++place) {
        scale *= 10;
    }
    // Adding a half and then truncating rounds to nearest: 0.1354 to three places is 135.9, kept
    // as 135. This holds for values of zero and up only, as the cast to an unsigned type has no
    // defined result for a negative one.
    const auto scaled = static_cast<std::size_t>(value * scale + 0.5);
    // Taken from the rounded number, not from `value`, so that a carry reaches the whole part:
    // 0.9996 to three places is 1000, written as 1.000.
    const auto whole = static_cast<std::size_t>(static_cast<double>(scaled) / scale);
    append_decimal(piece, whole);
    if (decimals == 0) {
        return;
    }
    piece.push_back('.');
    std::size_t rest = scaled - static_cast<std::size_t>(static_cast<double>(whole) * scale);
    // Going down by place rather than by what is left keeps the zeros after the point: 15 at a
    // scale of 1000 gives 0, 1 and 5, so 0.015.
    for (double place = scale / 10; place >= 1; place /= 10) {
        const auto digit = static_cast<std::size_t>(static_cast<double>(rest) / place);
        piece.push_back(static_cast<char>('0' + digit));
        rest -= static_cast<std::size_t>(static_cast<double>(digit) * place);
    }
}

// A measurement against its tolerance, to `decimals` places; where it breaks the tolerance and
// would be written as within it (0.1354 in to three places as 0.135, the most), to as many more
// places as show it outside (0.1354), or at the sixth rounded away from the tolerance.
void append_measured(Piece& piece, double value, int decimals, const Tolerance& tolerance)
{
    constexpr int MOST_DECIMALS = 6;
    if (!within(tolerance, value)) {
        double scale = 1;
        for (int place = 0; place < decimals; ++place) {
            scale *= 10;
        }
        // `scale` stays ten to the power of `decimals`, so both step together. A clear space of
        // 0.027 in against a least of 0.028 would be 0.03 to two places, which is within; at three
        // it is 0.027, and the loop stops.
        for (; decimals < MOST_DECIMALS; ++decimals, scale *= 10) {
            const double shown =
                static_cast<double>(static_cast<std::uint64_t>(value * scale + 0.5)) / scale;
            if (!within(tolerance, shown)) {
                break;
            }
        }
        // Worked out again because the loop may have ended at the sixth place without testing it.
        // 0.1350001 against a most of 0.135 still rounds to 0.135000 there; half a place more
        // makes it 0.1350006, written as 0.135001.
        const double shown =
            static_cast<double>(static_cast<std::uint64_t>(value * scale + 0.5)) / scale;
        if (within(tolerance, shown)) {
            // Rounded half a place away from the tolerance's nearer limit.
            value += (value < tolerance.least ? -0.5 : 0.5) / scale;
        }
    }
    append_fixed(piece, value, decimals);
}

// Lengths in inches to three places where the resolution is known, each shown against its
// tolerance, else in pixels to one.
struct Units {
    Resolution resolution;

    [[nodiscard]] bool inches() const { return resolution.known(); }

    // `across` picks the resolution of the axis measured, since the two may differ: at 600 by 300
    // dpi, 60 pixels are 0.10 in across but 0.20 in down. `decimals` and `tolerance` count for
    // inches only.
    void append(Piece& piece, double pixels, bool across, const Tolerance& tolerance,
                int decimals = 3) const
    {
        if (!inches()) {
            append_fixed(piece, pixels, 1);
            return;
        }
        append_measured(piece, pixels / (across ? resolution.x : resolution.y), decimals,
                        tolerance);
    }

    // A position has no tolerance to be shown against, so it is plainly rounded, to two places in
    // inches.
    void append_place(Piece& piece, double pixels, bool across) const
    {
        if (!inches()) {
            append_fixed(piece, pixels, 1);
            return;
        }
        append_fixed(piece, pixels / (across ? resolution.x : resolution.y), 2);
    }

    [[nodiscard]] std::string_view name() const { return inches() ? " in" : " px"; }
};

void append_tolerance(Piece& piece, const Tolerance& tolerance, int decimals, const Units& units)
{
    // The limits are in inches, so beside a size in pixels they would mislead.
    if (!units.inches()) {
        return;
    }
    piece.append(" (");
    append_fixed(piece, tolerance.least, decimals);
    // A most of 0 stands for no upper limit: {0.028, 0} becomes "(0.028 at least)", while {20, 24}
    // to no places becomes "(20 to 24)".
    if (tolerance.most == 0) {
        piece.append(" at least)");
        return;
    }
    piece.append(" to ");
    append_fixed(piece, tolerance.most, decimals);
    piece.push_back(')');
}

void write_range(std::string_view name, const Range& range, const Tolerance& tolerance,
                 const Units& units, bool across)
{
    // No bar of this sort was measured, so its smallest and largest say nothing.
    if (range.count == 0) {
        return;
    }
    // Each piece brings its own leading space, as the pieces follow one another on a line that
    // stays open until `write_measurements` ends it.
    Piece piece(" ");
    piece.append(name);
    piece.push_back(' ');
    // The range as its two ends are written, one where they are written alike.
    Piece smallest;
    Piece largest;
    units.append(smallest, range.smallest, across, tolerance);
    units.append(largest, range.largest, across, tolerance);
    piece.append(smallest.view());
    // The texts are compared, not the numbers: 12.01 and 12.04 px both read 12.0 and are written
    // once. Ends of 0.135 and 0.1354 in against a most of 0.135 stay apart, as the second gets its
    // fourth place.
    if (largest.view() != smallest.view()) {
        piece.append(" to ");
        piece.append(largest.view());
    }
    piece.append(units.name());
    // What the image holds of a bar it cuts off, which may be longer.
    piece.append(range.cut ? ", cut by the image's edge" : "");
    append_tolerance(piece, tolerance, 3, units);
    piece.push_back(';');
    console::write_text(piece.view());
}

void write_position(Piece& line, const ScannedCode& code, const Units& units)
{
    units.append_place(line, code.x, true);
    line.append(", ");
    units.append_place(line, code.y, false);
    line.append(units.name());
}

void write_measurements(const ScannedCode& code, const Units& units)
{
    const Tolerances& tolerances = tolerances_of(code.kind);
    const bool imb = code.kind == ScannedCode::Kind::imb;
    Piece piece("     ");
    append_decimal(piece, code.bars);
    piece.append(" bars;");
    console::write_text(piece.view());
    write_range("bar width", code.width, tolerances.width, units, true);
    piece = Piece(" ");
    if (units.inches()) {
        // Pixels per inch over pixels per bar: a pitch of 30 at 600 dpi is 20.0 bars per inch. A
        // pitch of zero is not divided by but written as 0.0.
        append_measured(piece, code.pitch > 0 ? units.resolution.x / code.pitch : 0, 1,
                        tolerances.bars_per_inch);
        piece.append(" bars per inch");
        append_tolerance(piece, tolerances.bars_per_inch, 0, units);
    } else {
        piece.append("pitch ");
        append_fixed(piece, code.pitch, 1);
        piece.append(" px");
    }
    piece.push_back(';');
    console::write_text(piece.view());
    write_range(imb ? "full bars" : "tall bars", code.tallest, tolerances.tallest, units, false);
    // Only an IMb has bars of a middle height; the POSTNET table holds {0, 0} there.
    if (imb) {
        write_range("ascender and descender bars", code.middle, tolerances.middle, units, false);
    }
    write_range(imb ? "trackers" : "short bars", code.lowest, tolerances.lowest, units, false);
    const Verdict verdict = verdict_of(code, units.resolution);
    // Bars that read wrong are counted even where no resolution is known, so a code sized in
    // pixels can still have a verdict to write.
    const bool judged = verdict.measured || verdict.count > 0;
    // The sides stand in the order of `code.clear` and `tolerances.clear`: the first two are
    // measured down, the last two across, hence `side >= 2` below. The first name carries the
    // words "clear space" for all four.
    constexpr std::string_view SIDE_NAMES[SIDES] = {"clear space above", "below", "left", "right"};
    for (std::size_t side = 0; side < SIDES; ++side) {
        const ClearSpace& clear = code.clear[side];
        piece = Piece(" ");
        piece.append(SIDE_NAMES[side]);
        piece.push_back(' ');
        units.append(piece, clear.distance, side >= 2, tolerances.clear[side], 2);
        piece.append(units.name());
        // `open` is tested first, so a side with both marks reads "or more".
        piece.append(clear.open ? " or more" : clear.at_edge ? " to the image's edge" : "");
        append_tolerance(piece, tolerances.clear[side], 3, units);
        // The colon stays with the word before it: the fit rule may end the line after it.
        piece.append(side + 1 < SIDES ? "," : judged ? ":" : "");
        console::write_text(piece.view());
    }
    // With nothing measured and no bar misread, a verdict of "within every tolerance" would be
    // unfounded; the line is just ended.
    if (!judged) {
        console::write_line("");
        return;
    }
    if (verdict.count == 0) {
        console::write_line(" within every tolerance");
        return;
    }
    console::write_text(" out of tolerance:");
    for (std::size_t index = 0; index < verdict.count; ++index) {
        piece = Piece(" ");
        piece.append(verdict.out[index]);
        // The last name ends the line that the pieces before it left open; the count is above zero
        // here, so there is a last one.
        if (index + 1 == verdict.count) {
            console::write_line(piece.view());
        } else {
            piece.push_back(',');
            console::write_text(piece.view());
        }
    }
}

}  // namespace

void show_scan(const Record& record)
{
    const Found& found = record.scan;
    const Units units{found.resolution};
    // `count` may exceed what `codes` holds, as rows past MOST_CODES are counted but not stored.
    // With a count of zero the loop never touches `codes`, which may be null.
    const std::size_t shown = found.count < MOST_CODES ? found.count : MOST_CODES;
    for (std::size_t index = 0; index < shown; ++index) {
        const ScannedCode& code = found.codes[index];
        Piece line("   ");
        // A code that was not read gets its place and the reason only, with no measurements or
        // verdict.
        if (!code.read) {
            line.append("a bar code at ");
            write_position(line, code, units);
            line.append(" could not be read:");
            console::write_text(line.view());
            Piece why(" ");
            why.append(code.why.view());
            console::write_line(why.view());
            console::write_line("");
            continue;
        }
        line.append(code.kind == ScannedCode::Kind::imb ? "IMb at " : "POSTNET at ");
        write_position(line, code, units);
        line.append(code.upside_down ? ", upside down: " : ": ");
        console::write_text(line.view());
        console::write_line(code.readable.view());
        write_measurements(code, units);
        console::write_line("");
    }
    if (found.count == 0) {
        console::write_line("   No bar code was found in the image.");
        console::write_line("");
    }
    // With 67 rows found, 60 are listed above and this says 7 more. The 60 in the text is typed
    // out, so it has to change together with MOST_CODES.
    if (found.count > MOST_CODES) {
        Piece line("   ");
        append_decimal(line, found.count - MOST_CODES);
        line.append(" more rows of bars were found and not read: at most 60 are.");
        console::write_line(line.view());
        console::write_line("");
    }
    // Said once below all the codes, and not where none was found, as then no size in pixels was
    // shown.
    if (!units.inches() && found.count > 0) {
        console::write_line("   The image does not say its resolution, so sizes are in pixels and");
        console::write_line("   not measured against the tolerances: give it with --dpi, as in");
        console::write_line("   torvelin --scan --dpi 600 FILE.");
        console::write_line("");
    }
}

}  // namespace torvelin::scan
