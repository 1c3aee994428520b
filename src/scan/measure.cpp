// Reading and measuring a row of bars: the bars set upright along the row's own line, sorted
// by where they reach, decoded, and the clear space around them looked for in the image.
#include <algorithm>

#include "imb/decoder.hpp"
#include "postnet/decoder.hpp"
#include "postnet/reason.hpp"
#include "scan/code.hpp"

namespace torvelin::scan {
namespace {

// The POSTNET codes' bars: a frame bar at either end and five a digit, for 6, 10 or 12 digits.
constexpr bool is_postnet_count(std::size_t bars)
{
    return bars == 32 || bars == 52 || bars == 62;
}

// Where each bar's ends stand across the row, in pixels from the line through the bars'
// middles: negative above it.
struct Ends {
    double top = 0;
    double bottom = 0;
};

void ends_of(const Bar* bars, std::size_t count, Ends* ends)
{
    double mean_x = 0;
    double mean_y = 0;
    for (std::size_t index = 0; index < count; ++index) {
        mean_x += bars[index].x / static_cast<double>(count);
        mean_y += bars[index].y / static_cast<double>(count);
    }
    double xx = 0;
    double xy = 0;
    for (std::size_t index = 0; index < count; ++index) {
        xx += (bars[index].x - mean_x) * (bars[index].x - mean_x);
        xy += (bars[index].x - mean_x) * (bars[index].y - mean_y);
    }
    const double slope = xx > 0 ? xy / xx : 0;
    const double across = 1 / __builtin_sqrt(1 + slope * slope);
    for (std::size_t index = 0; index < count; ++index) {
        const Bar& bar = bars[index];
        const double middle = (bar.y - (mean_y + slope * (bar.x - mean_x))) * across;
        ends[index] = {middle - bar.length / 2, middle + bar.length / 2};
    }
}

struct Spread {
    double smallest = 0;
    double largest = 0;

    [[nodiscard]] double middle() const { return (smallest + largest) / 2; }
    [[nodiscard]] double size() const { return largest - smallest; }
};

template <typename Value>
Spread spread_of(std::size_t count, Value value)
{
    Spread spread{value(0), value(0)};
    for (std::size_t index = 1; index < count; ++index) {
        spread.smallest = std::min(spread.smallest, value(index));
        spread.largest = std::max(spread.largest, value(index));
    }
    return spread;
}

// The gray of the image at (x, y), between pixels as well; the nearest edge's outside it.
double gray_at(const GrayImage& image, double x, double y)
{
    const double most_x = static_cast<double>(image.width) - 1;
    const double most_y = static_cast<double>(image.height) - 1;
    x = x < 0 ? 0 : x > most_x ? most_x : x;
    y = y < 0 ? 0 : y > most_y ? most_y : y;
    const auto left = static_cast<std::size_t>(x);
    const auto top = static_cast<std::size_t>(y);
    const std::size_t right = left + 1 < image.width ? left + 1 : left;
    const std::size_t bottom = top + 1 < image.height ? top + 1 : top;
    const double across = x - static_cast<double>(left);
    const double down = y - static_cast<double>(top);
    return (image.at(left, top) * (1 - across) + image.at(right, top) * across) * (1 - down) +
           (image.at(left, bottom) * (1 - across) + image.at(right, bottom) * across) * down;
}

// The grays of the ink and the paper around one bar. Means, so that noise, even where black
// and white clip it, weighs the same in the bars and around them.
struct Levels {
    double ink = 0;
    double paper = 255;
};

// The mean gray along a line of points from (x, y), `count` of them a pixel apart by (dx, dy).
double mean_along(const GrayImage& image, double x, double y, double dx, double dy, int count)
{
    double sum = 0;
    for (int point = 0; point < count; ++point) {
        sum += gray_at(image, x + point * dx, y + point * dy);
    }
    return sum / count;
}

double middle_of(double one, double other, double third)
{
    return std::max(std::min(one, other), std::min(std::max(one, other), third));
}

// One bar's own grays: its ink the mean along the middle half of its middle line; its paper above
// and below it, a bar's width past its ends, where blur has left the paper as it was, and between
// it and the next bar. Of those three the middle one: a mark beside the code darkens one of them.
Levels bar_levels(const GrayImage& image, const Bar* bars, std::size_t count, std::size_t index)
{
    const Bar& bar = bars[index];
    const double across_x = -bar.axis_y;
    const double across_y = bar.axis_x;
    Levels levels;
    double ink = 0;
    int lines = 0;
    for (double along = -bar.length / 4; along <= bar.length / 4; along += 1, ++lines) {
        ink += gray_at(image, bar.x + along * bar.axis_x, bar.y + along * bar.axis_y);
    }
    levels.ink = ink / lines;
    const int wide = std::max(1, static_cast<int>(bar.width));
    double paper[2] = {};
    for (int end = 0; end < 2; ++end) {
        const double reach = (end == 0 ? -1 : 1) * (bar.length / 2 + std::max(2.0, bar.width));
        for (int line = 0; line < 2; ++line) {
            const double along = reach + (end == 0 ? -line : line);
            paper[end] +=
                mean_along(image, bar.x + along * bar.axis_x - (wide - 1) / 2.0 * across_x,
                           bar.y + along * bar.axis_y - (wide - 1) / 2.0 * across_y, across_x,
                           across_y, wide) /
                2;
        }
    }
    const Bar& next = bars[index + 1 < count ? index + 1 : index - 1];
    const double length = std::min(bar.length, next.length) / 2;
    const int lines_between = std::max(1, static_cast<int>(length));
    const double between = mean_along(image, (bar.x + next.x) / 2 - length / 2 * bar.axis_x,
                                      (bar.y + next.y) / 2 - length / 2 * bar.axis_y, bar.axis_x,
                                      bar.axis_y, lines_between);
    levels.paper = middle_of(paper[0], paper[1], between);
    return levels;
}

// Each bar's levels as the bars around it show them: a straight line fitted to the levels of
// the nearest bars on either side, so that noise averages out and light that changes along the
// row is followed.
constexpr std::size_t LEVEL_REACH = 6;

void levels_of(const GrayImage& image, const Bar* bars, std::size_t count, Levels* levels)
{
    std::array<Levels, imb::BARS> own{};
    for (std::size_t index = 0; index < count; ++index) {
        own[index] = bar_levels(image, bars, count, index);
    }
    for (std::size_t index = 0; index < count; ++index) {
        const std::size_t first = index > LEVEL_REACH ? index - LEVEL_REACH : 0;
        const std::size_t last = std::min(count - 1, index + LEVEL_REACH);
        double n = 0;
        double sum_at = 0;
        double sum_at_at = 0;
        double sum_ink = 0;
        double sum_paper = 0;
        double sum_at_ink = 0;
        double sum_at_paper = 0;
        for (std::size_t other = first; other <= last; ++other) {
            const double at = static_cast<double>(other) - static_cast<double>(index);
            n += 1;
            sum_at += at;
            sum_at_at += at * at;
            sum_ink += own[other].ink;
            sum_paper += own[other].paper;
            sum_at_ink += at * own[other].ink;
            sum_at_paper += at * own[other].paper;
        }
        // The line's value at this bar (at = 0): the mean less the slope times the mean place.
        const double spread = n * sum_at_at - sum_at * sum_at;
        const double ink_slope = spread > 0 ? (n * sum_at_ink - sum_at * sum_ink) / spread : 0;
        const double paper_slope =
            spread > 0 ? (n * sum_at_paper - sum_at * sum_paper) / spread : 0;
        levels[index] = {(sum_ink - ink_slope * sum_at) / n,
                         (sum_paper - paper_slope * sum_at) / n};
    }
}

// How dark the image is at (x, y): 0 for the paper's gray, 1 for the ink's, and beyond where
// noise is lighter or darker, so that noise adds up to nothing.
double darkness(const GrayImage& image, const Levels& levels, double x, double y)
{
    // At least a gray level apart, where the levels of a mark that is no bar come out the
    // wrong way round.
    const double contrast = levels.paper - levels.ink;
    return (levels.paper - gray_at(image, x, y)) / (contrast > 1 ? contrast : 1);
}

// A bar's width and length from the ink itself, to a fraction of a pixel: its width the
// darkness summed across it, a pixel apart along its middle half, which counts an edge that is
// half ink half, as a threshold cannot, and which blur, moving ink but keeping it, leaves as it
// was; its length from where that sum across falls to half the width at either end, which is
// where blur leaves an end, and which noise in the paper beyond it moves little.
// A bar's length along its middle line, and whether the image's edge cut an end off.
struct Length {
    double pixels = 0;
    bool cut = false;
};

// How far from (x, y) by (step_x, step_y) a point stays in the image: to the outer side of its
// last pixel, half a pixel past that pixel's middle.
double to_image_edge(const GrayImage& image, double x, double y, double step_x, double step_y)
{
    double reach = 1e300;
    const auto limit = [&reach](double at, double step, double size) {
        if (step > 0) {
            reach = std::min(reach, (size - 0.5 - at) / step);
        } else if (step < 0) {
            reach = std::min(reach, (-0.5 - at) / step);
        }
    };
    limit(x, step_x, static_cast<double>(image.width));
    limit(y, step_y, static_cast<double>(image.height));
    return std::max(0.0, reach);
}

void measure_bar(const GrayImage& image, const Levels& levels, const Bar& bar, double& width,
                 Length& length)
{
    const double across_x = -bar.axis_y;
    const double across_y = bar.axis_x;
    // How far past each edge the darkness is summed: short of the next bar.
    constexpr double ACROSS = 3;
    constexpr double STEP = 0.5;
    const auto line = [&](double along) {
        const double along_x = bar.x + along * bar.axis_x;
        const double along_y = bar.y + along * bar.axis_y;
        double sum = 0;
        for (double step = -bar.width / 2 - ACROSS; step <= bar.width / 2 + ACROSS; step += STEP) {
            sum += STEP *
                   darkness(image, levels, along_x + step * across_x, along_y + step * across_y);
        }
        return sum;
    };
    width = 0;
    double lines = 0;
    for (double along = -bar.length / 4; along <= bar.length / 4; along += 1) {
        width += line(along);
        ++lines;
    }
    width = width > 0 ? width / lines : 0;
    // Each end looked for outwards from a little short of where the ink's mark ends (from the
    // middle where the sum is under half there already), as far as a quarter of the length
    // past it. An end that the image's edge cuts off is not looked for beyond the edge, where
    // the edge's pixels stand in for the ones missing: the length is what the image holds.
    const double farthest = bar.length * 3 / 4 + 2;
    constexpr double SHORT_OF_END = 4;
    const double near_end =
        std::max(STEP, static_cast<double>(static_cast<int>(bar.length / 2 - SHORT_OF_END)));
    length = {};
    for (const double direction : {-1.0, 1.0}) {
        const double edge =
            to_image_edge(image, bar.x, bar.y, direction * bar.axis_x, direction * bar.axis_y);
        double start = near_end;
        double before = start > STEP ? line(direction * (start - STEP)) : width;
        if (before < width / 2) {
            start = STEP;
            before = width;
        }
        double reach = farthest;
        for (double along = start; along <= farthest; along += STEP) {
            if (along > edge) {
                reach = edge;
                length.cut = true;
                break;
            }
            const double here = line(direction * along);
            if (here < width / 2) {
                reach = along - STEP * (width / 2 - here) / (before - here);
                break;
            }
            before = here;
        }
        length.pixels += reach;
    }
}

// How far the paper is clear from (x, y) on, a pixel at a time by (step_x, step_y), and a tile
// without ink at once.
ClearSpace clear_from(const GrayImage& image, const Search& search, std::int64_t x, std::int64_t y,
                      std::int64_t step_x, std::int64_t step_y, double limit)
{
    const auto width = static_cast<std::int64_t>(image.width);
    const auto height = static_cast<std::int64_t>(image.height);
    constexpr auto TILE_SIZE = static_cast<std::int64_t>(TILE);
    // The pixels from `at` to its tile's edge (or the image's) by `step`.
    const auto to_edge = [](std::int64_t at, std::int64_t step, std::int64_t size) {
        return step > 0 ? std::min(TILE_SIZE - at % TILE_SIZE, size - at) : at % TILE_SIZE + 1;
    };
    for (double distance = 0;;) {
        if (distance >= limit) {
            return {limit, true, false};
        }
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return {distance, false, true};
        }
        const auto column = static_cast<std::size_t>(x);
        const auto row = static_cast<std::size_t>(y);
        std::int64_t steps = 1;
        if (!search.tile_has_ink(column, row)) {
            steps = step_x != 0 ? to_edge(x, step_x, width) : to_edge(y, step_y, height);
        } else if (search.is_ink(image, column, row)) {
            return {distance, false, false};
        }
        x += step_x * steps;
        y += step_y * steps;
        distance += static_cast<double>(steps);
    }
}

// The nearer of two.
ClearSpace nearer(const ClearSpace& one, const ClearSpace& other)
{
    return other.distance < one.distance ? other : one;
}

void measure_clear_space(const GrayImage& image, const Search& search, const Bar* bars,
                         std::size_t count, double limit, ScannedCode& code)
{
    ClearSpace above{limit, true, false};
    ClearSpace below = above;
    for (std::size_t index = 0; index < count; ++index) {
        const Bar& bar = bars[index];
        for (std::uint32_t x = bar.left; x < bar.right; ++x) {
            above = nearer(above,
                           clear_from(image, search, x, std::int64_t{bar.top} - 1, 0, -1, limit));
            below = nearer(below, clear_from(image, search, x, bar.bottom, 0, 1, limit));
        }
    }
    ClearSpace left{limit, true, false};
    ClearSpace right = left;
    const Bar& first = bars[0];
    const Bar& last = bars[count - 1];
    for (std::uint32_t y = first.top; y < first.bottom; ++y) {
        left =
            nearer(left, clear_from(image, search, std::int64_t{first.left} - 1, y, -1, 0, limit));
    }
    for (std::uint32_t y = last.top; y < last.bottom; ++y) {
        right = nearer(right, clear_from(image, search, last.right, y, 1, 0, limit));
    }
    code.clear = {above, below, left, right};
}

void read_imb(const Bar* bars, const Ends* ends, const Length* lengths_measured, std::size_t count,
              ScannedCode& code)
{
    code.kind = ScannedCode::Kind::imb;
    const Spread tops = spread_of(count, [ends](std::size_t index) { return ends[index].top; });
    const Spread bottoms =
        spread_of(count, [ends](std::size_t index) { return ends[index].bottom; });
    const Spread lengths =
        spread_of(count, [bars](std::size_t index) { return bars[index].length; });
    // An extender is about a third of a full bar: ends that reach less than a fifth of one
    // apart are all at one height.
    if (tops.size() < lengths.largest / 5 || bottoms.size() < lengths.largest / 5) {
        code.why.append("its bars do not reach the heights of an Intelligent Mail barcode's");
        return;
    }
    imb::Letters letters;
    for (std::size_t index = 0; index < count; ++index) {
        const bool ascender = ends[index].top < tops.middle();
        const bool descender = ends[index].bottom > bottoms.middle();
        letters.push_back(ascender ? (descender ? 'F' : 'A') : (descender ? 'D' : 'T'));
        Range& height = ascender && descender   ? code.tallest
                        : ascender || descender ? code.middle
                                                : code.lowest;
        height.add(lengths_measured[index].pixels, lengths_measured[index].cut);
    }
    const imb::Reading reading = imb::read_letters(letters);
    if (reading.outcome != imb::Reading::Outcome::read) {
        code.why.append(
            "its bars do not read as an Intelligent Mail barcode: damaged beyond what ");
        code.why.append("two corrections can mend");
        return;
    }
    code.read = true;
    code.readable.append(imb::human_readable(reading.input).view());
    code.upside_down = reading.upside_down;
    code.mended = reading.corrections;
}

void read_postnet(const Bar* bars, const Ends* ends, const Length* lengths_measured,
                  std::size_t count, ScannedCode& code)
{
    code.kind = ScannedCode::Kind::postnet;
    const Spread lengths =
        spread_of(count, [bars](std::size_t index) { return bars[index].length; });
    if (lengths.size() < 0.3 * lengths.largest) {
        code.why.append("its bars are all of one height");
        return;
    }
    // The bars stand on one line: their bottoms, or their tops where the code is upside down.
    const Spread tops = spread_of(count, [ends](std::size_t index) { return ends[index].top; });
    const Spread bottoms =
        spread_of(count, [ends](std::size_t index) { return ends[index].bottom; });
    code.upside_down = tops.size() < bottoms.size();
    Text<62> tall;
    for (std::size_t at = 0; at < count; ++at) {
        const std::size_t index = code.upside_down ? count - 1 - at : at;
        const bool is_tall = bars[index].length > lengths.middle();
        tall.push_back(is_tall ? '1' : '0');
        (is_tall ? code.tallest : code.lowest)
            .add(lengths_measured[index].pixels, lengths_measured[index].cut);
    }
    const std::string_view pattern = tall.view();
    if (pattern.front() != '1' || pattern.back() != '1') {
        code.why.append("a POSTNET code starts and ends with a tall bar");
        return;
    }
    postnet::CodeDigits digits;
    for (std::size_t first = 1; first + 5 < count; first += 5) {
        const int digit = postnet::digit_of_bars({pattern.data() + first, 5});
        if (digit < 0) {
            code.why.append("bars ");
            append_decimal(code.why, first + 1);
            code.why.append(" to ");
            append_decimal(code.why, first + 5);
            code.why.append(" are no POSTNET digit");
            return;
        }
        digits.push_back(static_cast<char>('0' + digit));
    }
    const postnet::ZipReading reading = postnet::read_code_digits(digits.view());
    if (reading.fault != postnet::ZipReading::Fault::none) {
        postnet::append_check_digit_reason(code.why, reading);
        return;
    }
    code.read = true;
    code.readable.append(reading.zip.kept());
}

}  // namespace

void read_row(const GrayImage& image, const Search& search, const BarRow& row, double limit,
              ScannedCode& code)
{
    const Bar* bars = search.bars + row.first;
    const std::size_t count = row.count;
    code.bars = count;
    std::array<Length, imb::BARS> lengths{};
    code.left = bars[0].left;
    code.top = bars[0].top;
    for (std::size_t index = 0; index < count; ++index) {
        code.left = std::min(code.left, bars[index].left);
        code.top = std::min(code.top, bars[index].top);
        code.right = std::max(code.right, bars[index].right);
        code.bottom = std::max(code.bottom, bars[index].bottom);
    }
    // A row of more bars is no code, and is not measured.
    if (count <= imb::BARS) {
        std::array<Levels, imb::BARS> levels{};
        levels_of(image, bars, count, levels.data());
        for (std::size_t index = 0; index < count; ++index) {
            double width = 0;
            measure_bar(image, levels[index], bars[index], width, lengths[index]);
            code.width.add(width);
        }
    }
    const double dx = bars[count - 1].x - bars[0].x;
    const double dy = bars[count - 1].y - bars[0].y;
    code.pitch = __builtin_sqrt(dx * dx + dy * dy) / static_cast<double>(count - 1);
    measure_clear_space(image, search, bars, count, limit, code);

    std::array<Ends, imb::BARS> ends{};
    if (count == imb::BARS) {
        ends_of(bars, count, ends.data());
        read_imb(bars, ends.data(), lengths.data(), count, code);
    } else if (is_postnet_count(count)) {
        ends_of(bars, count, ends.data());
        read_postnet(bars, ends.data(), lengths.data(), count, code);
    } else {
        append_count(code.why, count, "bar", "bars");
        code.why.append(": an Intelligent Mail barcode has 65, a POSTNET code 32, 52 or 62");
    }
    const Bar& first = code.upside_down ? bars[count - 1] : bars[0];
    code.x = first.left;
    code.y = first.top;
}

}  // namespace torvelin::scan
