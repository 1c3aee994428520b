// libFuzzer target: the first byte picks the console width, the rest is the command tail; the
// whole program runs in-process, and its output is checked against properties that any
// correct run has.
//
// At 80 columns the screen is checked in full. A text that starts with the word --imb is the
// Intelligent Mail barcode's: data that keeps its rules gets the title box and its result (the
// digits shown as typed, 65 letters of A, D, F and T, the preview drawn from them), anything else
// one line on standard error, nothing on standard output and status 2. A text that starts with
// --read is read back: what it reads encodes to letters at most two away from those given,
// either way up, or to the font string given, and a right font string is never refused; a
// refusal is one line on standard error and status 2, as for --imb; so is --scan's. Standard
// error never holds a control character (C0, DEL, C1) but its line end. The text
// --version, in any case, gets the title box and the line "   Torvelin X.Y.Z" with the build's
// version, and --help the usage screen. Any other text gets the title box, then the usage screen
// exactly when the text is no ZIP code in one of the three forms, else the result with its font
// string, check digit and bars, and nothing on standard error. At the input's width w (1 to
// 256) the fit rule is checked against that screen:
// - with every line end taken out, the output is the 80-column output with its line ends
//   taken out: the rule only ever adds line ends, and never splits or drops a byte;
// - a line longer than w came from one write: only a single piece too long for any line can
//   stand past the right edge;
// - a line end the rule added stands where the next piece would not have fitted;
// - from 71 columns on, the output is the 80-column output: no line of it is longer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "imb/decoder.hpp"
#include "imb/encoder.hpp"
#include "support/bits.hpp"
#include "support/capture.hpp"
#include "support/expected_screens.hpp"

namespace {

using torvelin::test::Capture;
using torvelin::test::CRLF;
using torvelin::test::HIDDEN_NOTE_LINE;
using torvelin::test::TITLE_BOX;
using torvelin::test::USAGE_SCREEN;

// POSTNET's digit code, 1 tall and 0 short, as published.
constexpr std::string_view POSTNET[10] = {"11000", "00011", "00101", "00110", "01001",
                                          "01010", "01100", "10001", "10010", "10100"};

[[noreturn]] void fail(const char* property, const std::string& output)
{
    std::fprintf(stderr, "property violated: %s\noutput (%zu bytes):\n", property, output.size());
    std::fwrite(output.data(), 1, output.size(), stderr);
    std::abort();
}

// The argument text as a user would expect it: leading blanks skipped, up to the first CR or
// NUL, letters upper-cased.
std::string argument_text(std::string_view tail, bool carriage_return_ends = true)
{
    std::size_t start = 0;
    while (start < tail.size() && tail[start] == ' ') {
        ++start;
    }
    std::string text;
    for (std::size_t i = start;
         i < tail.size() && (tail[i] != '\r' || !carriage_return_ends) && tail[i] != '\0'; ++i) {
        const char c = tail[i];
        text += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    }
    return text;
}

// Whether the text is a ZIP code in one of the three forms: 12345, 12345-6789, 12345-6789 00.
bool is_zip(std::string_view text)
{
    const auto digits_at = [&](std::size_t from, std::size_t count) {
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return false;
            }
        }
        return true;
    };
    switch (text.size()) {
    case 5:
        return digits_at(0, 5);
    case 10:
        return digits_at(0, 5) && text[5] == '-' && digits_at(6, 4);
    case 13:
        return digits_at(0, 5) && text[5] == '-' && digits_at(6, 4) && text[10] == ' ' &&
               digits_at(11, 2);
    default:
        return false;
    }
}

// The data after --IMB and a blank, when the text names the Intelligent Mail barcode.
bool imb_data(const std::string& argument, std::string& data)
{
    if (argument == "--IMB") {
        data.clear();
        return true;
    }
    if (!argument.starts_with("--IMB ")) {
        return false;
    }
    data = argument.substr(6);
    return true;
}

// Whether the data keeps the rules, and its digits: single blanks or hyphens between digits,
// blanks around it, 20, 25, 29 or 31 digits, the second digit 0 to 4.
// The data's shape: each run of digits as its count, each other character as itself
// ("20-5-4 2"), or "" where a character is neither a digit, a blank nor a hyphen.
std::string shape_of(const std::string& data)
{
    std::string shape;
    std::size_t run = 0;
    for (const char c : data) {
        if (c >= '0' && c <= '9') {
            ++run;
            continue;
        }
        if (c != ' ' && c != '-') {
            return "";
        }
        shape += (run > 0 ? std::to_string(run) : "") + c;
        run = 0;
    }
    return shape + (run > 0 ? std::to_string(run) : "");
}

bool is_imb(std::string data, std::string& digits)
{
    const std::size_t start = data.find_first_not_of(' ');
    if (start == std::string::npos) {
        return false;
    }
    data = data.substr(start, data.find_last_not_of(' ') - start + 1);
    digits.clear();
    for (const char c : data) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    // The forms the data may take: the digits run together; the tracking code, a blank or a
    // hyphen, then the routing code run together or typed as a ZIP code; the human-readable
    // form, a blank between every two fields, the mailer ID 9 digits long where it starts with 9.
    const std::string shape = shape_of(data);
    static const std::set<std::string> RUN_OR_SPLIT = {
        "20",    "25",    "29",     "31",     "20 5",     "20-5",     "20 9",     "20-9",
        "20 11", "20-11", "20 5-4", "20-5-4", "20 5-4 2", "20-5-4 2", "20 5-4-2", "20-5-4-2"};
    const bool long_mailer_id = digits.size() > 5 && digits[5] == '9';
    const std::string fields = long_mailer_id ? "2 3 9 6" : "2 3 6 9";
    const bool readable = shape == fields || shape == fields + " 5" || shape == fields + " 5 4" ||
                          shape == fields + " 5 4 2";
    return (RUN_OR_SPLIT.contains(shape) || readable) && digits[1] <= '4';
}

std::vector<std::string> lines_of(std::string_view screen, const std::string& output)
{
    std::vector<std::string> lines;
    while (!screen.empty()) {
        const std::size_t end = screen.find(CRLF);
        if (end == std::string_view::npos) {
            fail("every line ends with CR LF", output);
        }
        lines.emplace_back(screen.substr(0, end));
        screen.remove_prefix(end + CRLF.size());
    }
    return lines;
}

void check_result(std::string_view screen, const std::string& argument, const std::string& out)
{
    const std::vector<std::string> lines = lines_of(screen, out);
    const bool note = argument == "97410";
    if (lines.size() != (note ? 8U : 5U)) {
        fail("a result has five lines, eight with the hidden note, exactly for 97410", out);
    }

    // "   For <argument> set  s<digits><check>s  in the TessalineMarks font."
    const std::string head = "   For " + argument + " set  s";
    const std::string tail = "s  in the TessalineMarks font.";
    const std::string& first = lines[0];
    if (!first.starts_with(head) || !first.ends_with(tail) ||
        first.size() < head.size() + tail.size() + 1) {
        fail("the first line names the argument and the font", out);
    }
    const std::string shown = first.substr(head.size(), first.size() - head.size() - tail.size());
    const std::string digits = shown.substr(0, shown.size() - 1);
    const char check = shown.back();
    const std::size_t n = digits.size();
    if (n != 5 && n != 9 && n != 11) {
        fail("the digit string has 5, 9 or 11 digits", out);
    }
    int sum = 0;
    for (const char c : shown) {
        if (c < '0' || c > '9') {
            fail("the font string holds only digits", out);
        }
    }
    for (const char c : digits) {
        sum += c - '0';
    }
    if (check - '0' != (10 - sum % 10) % 10) {
        fail("the check digit is (10 - digit sum mod 10) mod 10", out);
    }
    std::string typed_digits = argument;
    std::erase(typed_digits, '-');
    std::erase(typed_digits, ' ');
    if (typed_digits != digits) {
        fail("the digit string is the argument without its hyphen and blank", out);
    }

    const std::size_t bars = 5 * n + 7;
    std::string expected_top = "1";
    for (const char c : shown) {
        expected_top += POSTNET[c - '0'];
    }
    expected_top += "1";
    const std::string top = torvelin::test::as_bits(lines[2].substr(lines[2].size() < 4 ? 0 : 4));
    if (!lines[1].empty() || !lines[2].starts_with("    ") || lines[2].size() != 4 + bars ||
        top != expected_top) {
        fail("the top row shows the tall bars of POSTNET, 5n + 7 in all", out);
    }
    if (lines[3] != "    " + std::string(bars, torvelin::test::FULL_BAR_BYTE) ||
        !lines[4].empty()) {
        fail("the bottom row has 5n + 7 full bars", out);
    }
    if (note && (!lines[5].empty() || lines[6] != HIDDEN_NOTE_LINE || !lines[7].empty())) {
        fail("the hidden note is its three lines", out);
    }
}

void check_imb_result(std::string_view screen, const std::string& digits, const std::string& out)
{
    const std::vector<std::string> lines = lines_of(screen, out);
    if (lines.size() != 8) {
        fail("an IMb result has eight lines", out);
    }
    std::string shown = lines[0];
    if (!shown.starts_with("   For ") || !shown.ends_with(" set")) {
        fail("the IMb result's first line names the input", out);
    }
    shown = shown.substr(7, shown.size() - 11);
    std::string shown_digits = shown;
    std::erase(shown_digits, ' ');
    if (shown_digits != digits || shown.find("  ") != std::string::npos) {
        fail("the input is shown with its digits, in fields separated by single blanks", out);
    }
    const std::string& string_line = lines[1];
    if (string_line.size() != 68 || !string_line.starts_with("   ") ||
        string_line.substr(3).find_first_not_of("ADFT") != std::string::npos) {
        fail("the IMb string is 65 letters of A, D, F and T", out);
    }
    if (lines[2] != "   in the Torvelin IMb font." || !lines[3].empty() || !lines[7].empty()) {
        fail("the IMb result's fixed lines", out);
    }
    const std::string letters = string_line.substr(3);
    const char bar = torvelin::test::FULL_BAR_BYTE;
    std::string top = "    ", middle = "    " + std::string(65, bar), bottom = "    ";
    for (const char letter : letters) {
        top += letter == 'A' || letter == 'F' ? bar : ' ';
        bottom += letter == 'D' || letter == 'F' ? bar : ' ';
    }
    if (lines[4] != top || lines[5] != middle || lines[6] != bottom) {
        fail("the preview shows the letters' ascenders, tracker and descenders", out);
    }
}

// The letters' distance: how many of them differ.
std::size_t distance(std::string_view one, std::string_view other)
{
    std::size_t differ = 0;
    for (std::size_t index = 0; index < one.size(); ++index) {
        differ += one[index] != other[index] ? 1 : 0;
    }
    return differ;
}

// A font string's digits, check digit included, or "" for a text that is none or whose check
// digit is wrong.
std::string right_font_string(const std::string& text)
{
    if (text.size() < 2 || text.front() != 'S' || text.back() != 'S') {
        return "";
    }
    const std::string digits = text.substr(1, text.size() - 2);
    int sum = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return "";
        }
        sum += c - '0';
    }
    const std::size_t n = digits.size();
    return (n == 6 || n == 10 || n == 12) && sum % 10 == 0 ? digits : "";
}

// --read's text without the blanks, tabs and line ends that it skips.
std::string without_blanks(const std::string& data)
{
    std::string kept;
    for (const char c : data) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            kept += c;
        }
    }
    return kept;
}

void check_reading(const Capture& run, const std::string& data)
{
    const std::string& out = run.output;
    const std::string text = without_blanks(data);
    const std::string font_digits = right_font_string(text);
    if (run.exit_status == 2) {
        if (!out.empty() || !run.errors.starts_with("torvelin: --read: ") ||
            std::count(run.errors.begin(), run.errors.end(), '\n') != 1 ||
            !run.errors.ends_with("\n")) {
            fail("a refused text to read: one line on standard error, nothing else", out);
        }
        if (!font_digits.empty()) {
            fail("a font string with its right check digit is read", out + run.errors);
        }
        return;
    }
    if (run.exit_status != 0 || !run.errors.empty() ||
        !std::string_view(out).starts_with(TITLE_BOX)) {
        fail("a text read: the title box and what it reads, status 0", out);
    }
    const std::vector<std::string> lines =
        lines_of(std::string_view(out).substr(TITLE_BOX.size()), out);
    if (lines.size() < 3 || !lines.back().empty() || !lines[1].starts_with("   ")) {
        fail("a reading: what was read, its readable form, any notes and a blank line", out);
    }
    std::string digits = lines[1].substr(3);
    std::erase(digits, ' ');
    std::erase(digits, '-');
    if (lines[0] == "   The POSTNET bar code reads") {
        if (lines.size() != 3 || font_digits.empty() ||
            digits != font_digits.substr(0, font_digits.size() - 1)) {
            fail("a font string reads as its digits without the check digit", out);
        }
        return;
    }
    if (lines[0] != "   The Intelligent Mail barcode reads" || text.size() != 65 ||
        (digits.size() != 20 && digits.size() != 25 && digits.size() != 29 &&
         digits.size() != 31)) {
        fail("65 letters read as the tracking code and a routing code", out);
    }
    const torvelin::imb::Letters given{text};
    const std::string encoded(torvelin::imb::encode(std::string_view(digits).substr(0, 20),
                                                    std::string_view(digits).substr(20))
                                  .view());
    const std::size_t upright = distance(encoded, given.view());
    const std::size_t turned = distance(encoded, torvelin::imb::upside_down(given).view());
    if (std::min(upright, turned) > 2) {
        fail("what the letters read encodes to letters at most two away, either way up", out);
    }
}

std::string without_line_ends(std::string_view text)
{
    std::string joined;
    while (!text.empty()) {
        const std::size_t end = text.find(CRLF);
        joined.append(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + CRLF.size());
    }
    return joined;
}

// The fit rule at `width`, against the same run at 80 columns.
void check_fit(const Capture& narrow, std::size_t width, const std::string& wide)
{
    const std::string& out = narrow.output;
    if (width >= 71 && out != wide) {
        fail("from 71 columns on, the screen is the 80-column one", out);
    }
    if (without_line_ends(out) != without_line_ends(wide)) {
        fail("the fit rule adds line ends and changes nothing else", out);
    }
    // The writes' ends, as offsets into the output.
    std::vector<std::size_t> write_ends;
    std::size_t offset = 0;
    for (const std::string& piece : narrow.pieces) {
        offset += piece.size();
        write_ends.push_back(offset);
    }
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find(CRLF, start);
        if (end == std::string::npos) {
            fail("every line ends with CR LF", out);
        }
        if (end - start > width) {
            for (const std::size_t write_end : write_ends) {
                if (write_end > start && write_end < end) {
                    fail("a line longer than the console is one piece", out);
                }
            }
        }
        start = end + CRLF.size();
    }
    // Each write is one piece: a line end the rule put first, the text, and write_line's
    // line end. Only write_line of the empty text is a bare line end.
    std::size_t column = 0;
    for (const std::string& piece : narrow.pieces) {
        std::string_view text = piece;
        const bool moved = text.starts_with(CRLF) && text != CRLF;
        if (moved) {
            text.remove_prefix(CRLF.size());
        }
        if (text.ends_with(CRLF)) {
            text.remove_suffix(CRLF.size());
        }
        const bool fits = column == 0 || (column + text.size() <= width && text.size() < 256);
        if (moved == fits) {
            fail("a line end comes before exactly the pieces that do not fit", out);
        }
        column = piece.ends_with(CRLF) ? 0 : (moved ? 0 : column) + text.size();
    }
}

// Whether `text` holds a character that a terminal takes for a control: C0 or DEL, U+0080 to
// U+009F in UTF-8, or a byte 0x80 to 0x9F that is no part of a UTF-8 character, which a
// terminal of 8-bit characters takes as C1 (0x9B opens a control sequence).
bool holds_control(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t size = lead >= 0xC2 && lead <= 0xDF   ? 2
                                 : lead >= 0xE0 && lead <= 0xEF ? 3
                                 : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                : 1;
        char32_t code = size == 1 ? lead : lead & (0x7F >> size);
        bool valid = size == 1 ? lead < 0x80 : at + size <= text.size();
        for (std::size_t next = 1; valid && next < size; ++next) {
            const auto byte = static_cast<unsigned char>(text[at + next]);
            valid = (byte & 0xC0) == 0x80;
            code = code << 6 | (byte & 0x3F);
        }
        constexpr char32_t LEAST[] = {0, 0, 0x80, 0x800, 0x10000};
        valid =
            valid && code >= LEAST[size] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            if (lead >= 0x80 && lead <= 0x9F) {
                return true;
            }
            ++at;
            continue;
        }
        if (code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F)) {
            return true;
        }
        at += size;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::size_t width = size > 0 ? std::size_t{data[0]} + 1 : 80;
    const std::string_view tail =
        size > 0 ? std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1) : "";
    const Capture wide = torvelin::test::run_program(tail);
    const std::string& output = wide.output;
    check_fit(torvelin::test::run_program(tail, width), width, output);
    // Whatever the tail holds, standard error sends the terminal no control but its line end,
    // the lines for a terminal included.
    std::string told = torvelin::test::run_program(tail, 80, true).errors;
    if (told.ends_with('\n')) {
        told.pop_back();
    }
    if (holds_control(told)) {
        fail("standard error: no control character but the line end", told);
    }

    const std::string argument = argument_text(tail);
    // A file name that a fuzzed tail gives names no image: the command is refused, with one
    // line on standard error, or where it names a file, the file is read as an image.
    if (argument == "--SCAN" || argument.starts_with("--SCAN ")) {
        if (wide.exit_status == 2) {
            if (!output.empty() || !wide.errors.starts_with("torvelin: --scan: ") ||
                std::count(wide.errors.begin(), wide.errors.end(), '\n') != 1) {
                fail("a refused --scan: one line on standard error, nothing else", wide.errors);
            }
        } else if ((wide.exit_status != 0 && wide.exit_status != 3) ||
                   !std::string_view(output).starts_with(TITLE_BOX)) {
            fail("a scanned image: the title box and what was found, status 0 or 3", output);
        }
        return 0;
    }
    if (argument == "--READ" || argument.starts_with("--READ ")) {
        // The text does not end at a carriage return, nor are its letters upper-cased for it:
        // the letters are, and any other byte stays as it is.
        check_reading(wide, argument == "--READ" ? "" : argument_text(tail, false).substr(7));
        return 0;
    }
    std::string imb;
    if (imb_data(argument, imb)) {
        // The data does not end at a carriage return: only a ZIP code's text and the option
        // word do.
        if (argument.starts_with("--IMB ")) {
            imb = argument_text(tail, false).substr(6);
        }
        std::string digits;
        if (!is_imb(imb, digits)) {
            if (!output.empty() || wide.exit_status != 2 ||
                !wide.errors.starts_with("torvelin: --imb: ") ||
                std::count(wide.errors.begin(), wide.errors.end(), '\n') != 1 ||
                !wide.errors.ends_with("\n")) {
                fail("refused IMb data: one line on standard error, nothing else, status 2",
                     output + wide.errors);
            }
            return 0;
        }
        if (wide.exit_status != 0 || !wide.errors.empty() ||
            !std::string_view(output).starts_with(TITLE_BOX)) {
            fail("accepted IMb data: the title box and its result, status 0", output);
        }
        check_imb_result(std::string_view(output).substr(TITLE_BOX.size()), digits, output);
        return 0;
    }
    if (wide.exit_status != 0 || !wide.errors.empty()) {
        fail("the ZIP-code program ends with status 0 and says nothing on standard error", output);
    }
    if (argument == "--VERSION") {
        if (output != TITLE_BOX + "   Torvelin " TORVELIN_VERSION + CRLF) {
            fail("--version: the title box and the program's name and version", output);
        }
        return 0;
    }
    if (argument == "--HELP" && output != TITLE_BOX + USAGE_SCREEN) {
        fail("--help: the usage screen", output);
    }

    if (!std::string_view(output).starts_with(TITLE_BOX)) {
        fail("the output begins with the title box", output);
    }
    const std::string_view screen = std::string_view(output).substr(TITLE_BOX.size());
    if (screen == USAGE_SCREEN) {
        if (is_zip(argument)) {
            fail("a ZIP code in one of the three forms gets a result", output);
        }
    } else {
        if (!is_zip(argument)) {
            fail("anything but a ZIP code gets the usage screen", output);
        }
        check_result(screen, argument, output);
    }
    return 0;
}
