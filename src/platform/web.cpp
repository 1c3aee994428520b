// The web page: the text the page hands over, output to the page's screen, and what the program
// found as one record for the page to read.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "command.hpp"
#include "imb/imb.hpp"
#include "platform.hpp"
#include "platform/glyphs.hpp"
#include "postnet/reason.hpp"
#include "program.hpp"
#include "record.hpp"
#include "scan/reason.hpp"

// What the page supplies (the "page" imports of the module).
extern "C" {
// Shows UTF-8 text on the screen.
__attribute__((import_module("page"), import_name("write"))) void page_write(const char* bytes,
                                                                             std::size_t size);
// The end of the module's own data: the page puts its texts above it, growing the memory as
// far as they need.
extern unsigned char __heap_base;
}

namespace {

// What the page hands over, at `input()`: texts, each its number of characters, then its
// Unicode characters, 32 bits each.
enum class Given : std::uint32_t {
    command_tail = 0,  // one text: what the command line's tail would be
    imb_data = 1,      // one text: the Intelligent Mail barcode's data
    imb_fields = 2,    // five texts: its fields, in the order of imb::Field
    plus4_cell = 3,    // one text: an address file's +4 cell, to join to a ZIP code
    zip_cell = 4,      // one text: an address file's ZIP code cell, read as a command line's tail
};

const std::uint32_t* given_text = nullptr;  // the characters of the text being read
std::uint32_t given_left = 0;               // and how many of them are left
std::size_t screen_width = torvelin::platform::DEFAULT_CONSOLE_WIDTH;

torvelin::Record record;

// The texts the page gave, one after the other.
const std::uint32_t* next_given = nullptr;
void start_text()
{
    given_left = *next_given;
    given_text = next_given + 1;
    next_given = given_text + given_left;
}

// A field's text: each character outside ASCII as one byte that no rule accepts.
torvelin::imb::FieldText read_field()
{
    start_text();
    torvelin::imb::FieldText text;
    torvelin::platform::TailCharacter next;
    while (torvelin::platform::next_tail_character(next)) {
        text.push_back(static_cast<char>(next.byte));
    }
    return text;
}

void examine(Given given)
{
    record = {};
    next_given = reinterpret_cast<const std::uint32_t*>(&__heap_base);
    switch (given) {
    case Given::imb_data: {
        start_text();
        torvelin::TailReader reader;
        record.symbology = torvelin::Symbology::imb;
        torvelin::imb::read_data(reader, record);
        return;
    }
    case Given::imb_fields: {
        std::array<torvelin::imb::FieldText, torvelin::imb::FIELDS> fields;
        for (torvelin::imb::FieldText& field : fields) {
            field = read_field();
        }
        record.symbology = torvelin::Symbology::imb;
        torvelin::imb::examine_fields(fields, record);
        return;
    }
    case Given::plus4_cell: {
        start_text();
        torvelin::postnet::Plus4Cell cell;
        torvelin::platform::TailCharacter next;
        while (torvelin::platform::next_tail_character(next)) {
            cell.push_back(next.character);
        }
        const torvelin::Reason reason = torvelin::postnet::plus4_reason(cell);
        if (reason.size() == 0) {
            record.accepted = true;
        } else {
            record.refuse("plus4_cell", 0, reason);
        }
        return;
    }
    case Given::zip_cell:
        start_text();
        torvelin::read_command(record);
        // The Intelligent Mail barcode's data, which the file's ZIP code column does not hold.
        if (record.symbology == torvelin::Symbology::imb) {
            record = {};
            record.refusal = "imb_data";
            record.reason = torvelin::postnet::imb_data_reason();
        }
        return;
    case Given::command_tail:
        break;
    }
    start_text();
    torvelin::read_command(record);
}

// The record as the page reads it: 32-bit words, each text as its address and its size.
struct Span {
    std::uint32_t address;
    std::uint32_t size;
};

Span span_of(std::string_view text)
{
    return {static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(text.data())),
            static_cast<std::uint32_t>(text.size())};
}

template <std::size_t Capacity>
Span span_of(const torvelin::Text<Capacity>& text)
{
    return span_of(text.view());
}

struct PageRecord {
    std::uint32_t symbology;     // the bar code, by its row of SYMBOLOGIES
    std::uint32_t accepted;      // 1 or 0
    std::uint32_t status;        // the exit status of the run
    std::uint32_t position;      // where the rule broken is, from 1; 0 for the text as a whole
    Span refusal;                // the rule's name, "none" for an accepted text
    Span reason;                 // why, in words (UTF-8); empty for an accepted text
    Span font_string;            // the POSTNET string or the 65 letters; empty for a refused text
    Span readable;               // the human-readable form
    Span bars;                   // one letter a bar: F, A, D, T
    Span tracking;               // the Intelligent Mail barcode's tracking code and routing code,
    Span routing;                // digits alone
    std::uint32_t serial_width;  // the serial number's width for the mailer ID field, 0 for none
    std::array<Span, torvelin::imb::FIELDS> fields;         // the accepted data's fields
    std::array<Span, torvelin::imb::FIELDS> field_reasons;  // each field's reason, or empty
    std::uint32_t read_as;  // for a text read back: the bar code it was read as, by its row
};

// How the page reads the record (`record_fields()`): each field by its name here, where it
// starts, its bytes and what they hold, so that the page binds the fields by name and a field
// added above reaches it with its row below.
enum class FieldKind : std::uint32_t {
    number = 0,     // a 32-bit number
    text = 1,       // a Span
    symbology = 2,  // a row of SYMBOLOGIES, as a 32-bit number
    // A Span for each of the Intelligent Mail barcode's fields, in the order of imb::Field.
    imb_texts = 3,
    flag = 4,  // 1 or 0, as a 32-bit number
};

struct RecordField {
    std::string_view name;
    std::size_t offset;
    std::size_t size;
    FieldKind kind;
};

constexpr RecordField record_field(std::string_view name, std::size_t offset, std::size_t size,
                                   FieldKind kind)
{
    return {name, offset, size, kind};
}

// The field's name is the member's own, spelt once.
#define TORVELIN_RECORD_FIELD(member, kind) \
    record_field(#member, offsetof(PageRecord, member), sizeof(PageRecord::member), FieldKind::kind)

constexpr std::array RECORD_FIELDS{
    TORVELIN_RECORD_FIELD(symbology, symbology), TORVELIN_RECORD_FIELD(accepted, flag),
    TORVELIN_RECORD_FIELD(status, number),       TORVELIN_RECORD_FIELD(position, number),
    TORVELIN_RECORD_FIELD(refusal, text),        TORVELIN_RECORD_FIELD(reason, text),
    TORVELIN_RECORD_FIELD(font_string, text),    TORVELIN_RECORD_FIELD(readable, text),
    TORVELIN_RECORD_FIELD(bars, text),           TORVELIN_RECORD_FIELD(tracking, text),
    TORVELIN_RECORD_FIELD(routing, text),        TORVELIN_RECORD_FIELD(serial_width, number),
    TORVELIN_RECORD_FIELD(fields, imb_texts),    TORVELIN_RECORD_FIELD(field_reasons, imb_texts),
    TORVELIN_RECORD_FIELD(read_as, symbology),
};

#undef TORVELIN_RECORD_FIELD

// The rows above describe every byte of the record, in order, each as its kind takes it: a
// field added to the record without its row, or a row of the wrong kind, stops the build.
[[nodiscard]] constexpr bool record_fields_whole()
{
    std::size_t end = 0;
    for (const RecordField& field : RECORD_FIELDS) {
        const std::size_t size = field.kind == FieldKind::text ? sizeof(Span)
                                 : field.kind == FieldKind::imb_texts
                                     ? sizeof(Span) * torvelin::imb::FIELDS
                                     : sizeof(std::uint32_t);
        if (field.offset != end || field.size != size) {
            return false;
        }
        end += field.size;
    }
    return end == sizeof(PageRecord);
}

static_assert(record_fields_whole(), "RECORD_FIELDS describes each field of PageRecord in order");

PageRecord page_record;

void fill_page_record(int status)
{
    const torvelin::imb::Found& imb = record.imb;
    page_record = {
        .symbology = static_cast<std::uint32_t>(record.symbology),
        .accepted = record.accepted ? 1U : 0U,
        .status = static_cast<std::uint32_t>(status),
        .position = static_cast<std::uint32_t>(record.position),
        .refusal = span_of(record.refusal),
        .reason = span_of(record.reason),
        .font_string = span_of(record.font_string),
        .readable = span_of(record.readable),
        .bars = span_of(record.bars),
        .tracking = span_of(record.accepted && record.symbology == torvelin::Symbology::imb
                                ? imb.input.tracking()
                                : std::string_view{}),
        .routing = span_of(record.accepted && record.symbology == torvelin::Symbology::imb
                               ? imb.input.routing()
                               : std::string_view{}),
        .serial_width = static_cast<std::uint32_t>(imb.serial_width),
        .fields = {},
        .field_reasons = {},
        .read_as = static_cast<std::uint32_t>(record.read.code == torvelin::reader::Code::imb
                                                  ? torvelin::Symbology::imb
                                                  : torvelin::Symbology::postnet),
    };
    for (std::size_t index = 0; index < torvelin::imb::FIELDS; ++index) {
        page_record.fields[index] = span_of(imb.fields[index]);
        page_record.field_reasons[index] = span_of(imb.field_reasons[index]);
    }
}

}  // namespace

namespace torvelin::platform {

bool next_tail_character(TailCharacter& next)
{
    if (given_left == 0) {
        return false;
    }
    --given_left;
    next = tail_character_of(static_cast<char32_t>(*given_text++));
    return true;
}

std::size_t console_width()
{
    return screen_width;
}

// The page shows text, not code page 437: each glyph goes as its Unicode character.
void write_bytes(std::string_view bytes)
{
    send_translated(bytes, utf8_of, page_write);
}

// The page shows the reason beside the screen itself.
bool tells_refusals()
{
    return false;
}

void write_error(std::string_view) {}

// The page has no files to open by name: it hands its images over as pixels (`scan_image`).
ImageFileOutcome load_image_file(std::string_view, ImageFile&, Reason& why)
{
    why.append("the page reads images from its own field, not by name");
    return ImageFileOutcome::cannot_open;
}

void release_image_file(ImageFile&) {}

}  // namespace torvelin::platform

// The record's fields as the page reads them: their number, then for each its name (address and
// size, ASCII), its offset in the record, its size in bytes and its kind (`FieldKind`).
struct PageRecordFields {
    std::uint32_t count;
    std::array<std::array<std::uint32_t, 5>, RECORD_FIELDS.size()> fields;
};

PageRecordFields page_record_fields;

extern "C" __attribute__((export_name("record_fields"))) const PageRecordFields* record_fields()
{
    page_record_fields.count = RECORD_FIELDS.size();
    for (std::size_t index = 0; index < RECORD_FIELDS.size(); ++index) {
        const RecordField& field = RECORD_FIELDS[index];
        const Span name = span_of(field.name);
        page_record_fields.fields[index] = {
            name.address, name.size, static_cast<std::uint32_t>(field.offset),
            static_cast<std::uint32_t>(field.size), static_cast<std::uint32_t>(field.kind)};
    }
    return &page_record_fields;
}

// The codes an image's search found, where they are, for the page to outline them: `count`, as
// many as there is room for, then for each its pixels (left, top, right and bottom, one past the
// last) and whether it read.
struct PageBoxes {
    std::uint32_t count;
    std::array<std::array<std::uint32_t, 5>, torvelin::scan::MOST_CODES> boxes;
};

PageBoxes page_boxes;

// Where an image's gray pixels go (at input()), and after them the search's memory.
std::uint8_t* scan_work(std::size_t width, std::size_t height)
{
    const auto end = reinterpret_cast<std::uintptr_t>(&__heap_base) + width * height;
    return reinterpret_cast<std::uint8_t*>((end + 15) / 16 * 16);
}

// Where the page puts the texts of the next run (see `Given`).
extern "C" __attribute__((export_name("input"))) std::uint32_t* input()
{
    return reinterpret_cast<std::uint32_t*>(&__heap_base);
}

// Runs the program once on what the page put at input() (`given`, see `Given`): with a screen
// `columns` wide (the page gives at most 80), or with none where `columns` is 0, as the batch
// asks. Returns the address of the record of what it found (`PageRecord`), which stays until
// the next run.
extern "C" __attribute__((export_name("run"))) const PageRecord* run_program(std::uint32_t given,
                                                                             std::uint32_t columns)
{
    examine(static_cast<Given>(given <= 4 ? given : 0));
    int status = 0;
    if (columns > 0) {
        screen_width = columns;
        status = torvelin::show(record);
    }
    fill_page_record(status);
    return &page_record;
}

// Whether the program's reader ends a typed text at `character`, before it, as it ends a command
// line's tail (at a carriage return or a NUL): 1 or 0. The page refuses an address that holds
// one, which would run another text than the page shows.
extern "C" __attribute__((export_name("ends_text"))) std::uint32_t ends_text(
    std::uint32_t character)
{
    const std::array<std::uint32_t, 2> text{U'0', character};
    given_text = text.data();
    given_left = static_cast<std::uint32_t>(text.size());
    torvelin::TailReader reader;
    torvelin::platform::TailCharacter next;
    const bool started = reader.next(next);
    const bool ends = started && !reader.next(next);
    given_left = 0;
    return ends ? 1U : 0U;
}

// How many bytes past input() an image of `width` by `height` pixels needs: its gray pixels,
// then the search's memory. The page grows the memory that far before it hands the pixels over.
extern "C" __attribute__((export_name("scan_memory"))) std::uint32_t scan_memory(
    std::uint32_t width, std::uint32_t height)
{
    const std::uint8_t* work = scan_work(width, height);
    const auto pixels =
        static_cast<std::size_t>(work - reinterpret_cast<const std::uint8_t*>(&__heap_base));
    return static_cast<std::uint32_t>(pixels + torvelin::scan::work_bytes(width, height));
}

// The resolution that a PNG or JPEG file's first `size` bytes, at input(), state, across and
// down the image as the browser shows it (turned by its Exif orientation): dots per inch across
// times 65,536 plus down, 0 where they state none.
extern "C" __attribute__((export_name("file_resolution"))) std::uint32_t file_resolution(
    std::uint32_t size)
{
    const torvelin::scan::Resolution resolution = torvelin::scan::shown_resolution_of_file(
        {reinterpret_cast<const char*>(&__heap_base), size});
    return resolution.x <= 0xFFFF && resolution.y <= 0xFFFF ? resolution.x << 16 | resolution.y : 0;
}

// Searches the image whose gray pixels the page put at input(), `width` by `height`, at the
// resolution the page gives (0 for none), and writes the screen `columns` wide, as --scan
// writes it. Returns the record, as run() does; scan_boxes() has where the codes are.
extern "C" __attribute__((export_name("scan"))) const PageRecord* scan_pixels(std::uint32_t width,
                                                                              std::uint32_t height,
                                                                              std::uint32_t dpi_x,
                                                                              std::uint32_t dpi_y,
                                                                              std::uint32_t columns)
{
    record = {};
    record.symbology = torvelin::Symbology::scan;
    torvelin::scan::Found& found = record.scan;
    found.resolution = {dpi_x, dpi_y};
    found.dpi_given = dpi_x != 0;
    found.file = torvelin::scan::shown_name("the image");
    const torvelin::scan::GrayImage image{&__heap_base, width, height};
    const torvelin::scan::Work work{scan_work(width, height),
                                    torvelin::scan::work_bytes(width, height)};
    int status = 0;
    if (torvelin::scan::scan_image(image, work, found)) {
        record.accepted = true;
        record.status = torvelin::scan::status_of(found);
        screen_width = columns;
        status = columns > 0 ? torvelin::show(record) : record.status;
    } else {
        found.refusal = torvelin::scan::Refusal::too_many_marks;
        record.refuse(found.refusal, 0, torvelin::scan::scan_reason(found));
        status = 2;
    }
    page_boxes.count =
        static_cast<std::uint32_t>(std::min(found.count, torvelin::scan::MOST_CODES));
    for (std::size_t index = 0; index < page_boxes.count; ++index) {
        const torvelin::scan::ScannedCode& code = found.codes[index];
        page_boxes.boxes[index] = {code.left, code.top, code.right, code.bottom,
                                   code.read ? 1U : 0U};
    }
    fill_page_record(status);
    return &page_record;
}

extern "C" __attribute__((export_name("scan_boxes"))) const PageBoxes* scan_boxes()
{
    return &page_boxes;
}
