// The Intelligent Mail barcode's result screen.
#include "imb/screen.hpp"

#include "console/console.hpp"
#include "preview.hpp"

namespace torvelin::imb {
namespace {

constexpr std::string_view STRING_INDENT = "   ";
constexpr std::string_view PREVIEW_INDENT = "    ";

// A preview row: the indent, then one column a bar, FULL_BAR where the row has ink.
using PreviewRow = Text<PREVIEW_INDENT.size() + BARS>;

template <typename HasInk>
PreviewRow preview_row(const Letters& letters, HasInk has_ink)
{
    PreviewRow row(PREVIEW_INDENT);
    for (const char letter : letters.view()) {
        row.push_back(has_ink(letter) ? FULL_BAR : ' ');
    }
    return row;
}

}  // namespace

void show_imb_result(std::string_view readable, const Letters& letters)
{
    console::write_text("   For ");
    console::write_text(readable);
    console::write_line(" set");
    // The string goes whole with its indent: where the console is narrower, it wraps as the
    // terminal wraps it, and nothing is ever put between its letters.
    Text<STRING_INDENT.size() + BARS> string_line(STRING_INDENT);
    string_line.append(letters.view());
    console::write_line(string_line.view());
    console::write_line("   in the Torvelin IMb font.");
    console::write_line("");

    // Ascenders on top, the tracker that every bar has in the middle, descenders below.
    console::write_line(
        preview_row(letters, [](char letter) { return letter == 'A' || letter == 'F'; }).view());
    console::write_line(preview_row(letters, [](char) { return true; }).view());
    console::write_line(
        preview_row(letters, [](char letter) { return letter == 'D' || letter == 'F'; }).view());
    console::write_line("");
}

}  // namespace torvelin::imb
