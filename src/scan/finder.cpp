// Finding rows of bars: a threshold from the image's own grays, the ink's marks labelled in one
// pass over the rows with their sizes and moments, the bar-shaped ones kept, and chains of them
// at an even pitch.
#include "scan/finder.hpp"

#include <algorithm>
#include <array>

#include "scan/arena.hpp"

namespace torvelin::scan {
namespace {

constexpr std::uint32_t NONE = 0xFFFF'FFFF;

// The threshold between ink and paper: the gray that best splits the image's grays in two
// (Otsu's method), then moved to halfway between the two halves' mean grays, which is where a
// blurred edge is half ink, so that bars keep their widths. Nothing where ink and paper are
// not that far apart: a blank image.
bool ink_threshold(const GrayImage& image, Search& search)
{
    std::array<std::uint64_t, 256> counts{};
    const std::size_t pixels = image.width * image.height;
    for (std::size_t index = 0; index < pixels; ++index) {
        ++counts[image.pixels[index]];
    }
    // The mean grays at and below, and above, a threshold.
    const auto means = [&counts](std::size_t split, double& dark, double& light) {
        double dark_count = 0;
        double dark_sum = 0;
        double light_count = 0;
        double light_sum = 0;
        for (std::size_t gray = 0; gray < counts.size(); ++gray) {
            const auto count = static_cast<double>(counts[gray]);
            (gray <= split ? dark_count : light_count) += count;
            (gray <= split ? dark_sum : light_sum) += count * static_cast<double>(gray);
        }
        dark = dark_count > 0 ? dark_sum / dark_count : 0;
        light = light_count > 0 ? light_sum / light_count : 255;
        return dark_count > 0 && light_count > 0;
    };
    double total = 0;
    for (std::size_t gray = 0; gray < counts.size(); ++gray) {
        total += static_cast<double>(gray) * static_cast<double>(counts[gray]);
    }
    const auto all = static_cast<double>(pixels);
    double below = 0;
    double below_sum = 0;
    double best = -1;
    std::size_t split = 0;
    for (std::size_t gray = 0; gray + 1 < counts.size(); ++gray) {
        below += static_cast<double>(counts[gray]);
        below_sum += static_cast<double>(gray) * static_cast<double>(counts[gray]);
        const double above = all - below;
        if (below == 0 || above == 0) {
            continue;
        }
        const double gap = (total - below_sum) / above - below_sum / below;
        const double between = below * above * gap * gap;
        if (between > best) {
            best = between;
            split = gray;
        }
    }
    double dark = 0;
    double light = 0;
    if (best < 0 || !means(split, dark, light)) {
        return false;
    }
    // Ink is at least a quarter of the way from black to white darker than the paper.
    constexpr double LEAST_CONTRAST = 64;
    if (light - dark < LEAST_CONTRAST) {
        return false;
    }
    search.threshold = static_cast<std::uint8_t>((dark + light) / 2);
    // The grays of ink and paper themselves, past their edges' grays: each side's median.
    const auto median = [&counts](std::size_t from, std::size_t to) {
        std::uint64_t side = 0;
        for (std::size_t gray = from; gray <= to; ++gray) {
            side += counts[gray];
        }
        std::uint64_t seen = 0;
        for (std::size_t gray = from; gray <= to; ++gray) {
            seen += counts[gray];
            if (2 * seen >= side) {
                return static_cast<double>(gray);
            }
        }
        return static_cast<double>(to);
    };
    search.ink = median(0, search.threshold);
    search.paper = median(search.threshold + 1U, 255);
    return search.paper - search.ink >= LEAST_CONTRAST;
}

// A mark of ink, as far as the rows so far have found it: merged marks point to the one that
// holds them.
struct Mark {
    std::uint32_t parent = 0;
    std::uint32_t area = 0;
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    std::uint32_t top = 0;
    std::uint32_t bottom = 0;
    // Sums of x, y, x², y² and xy over its pixels.
    double x = 0;
    double y = 0;
    double xx = 0;
    double yy = 0;
    double xy = 0;
};

struct Run {
    std::uint32_t left = 0;
    std::uint32_t right = 0;  // one past the last pixel
    std::uint32_t mark = 0;
};

std::uint32_t root_of(Mark* marks, std::uint32_t mark)
{
    while (marks[mark].parent != mark) {
        marks[mark].parent = marks[marks[mark].parent].parent;
        mark = marks[mark].parent;
    }
    return mark;
}

void add_run(Mark& mark, std::uint32_t left, std::uint32_t right, std::uint32_t row)
{
    const double count = right - left;
    const double first = left;
    const double last = right - 1.0;
    // The sum of x² from `first` to `last`: the sums of squares up to each, subtracted.
    const auto squares_to = [](double n) { return n * (n + 1) * (2 * n + 1) / 6; };
    const double sum_x = count * (first + last) / 2;
    const double y = row;
    mark.area += right - left;
    mark.left = std::min(mark.left, left);
    mark.right = std::max(mark.right, right);
    mark.bottom = row + 1;
    mark.x += sum_x;
    mark.y += count * y;
    mark.xx += squares_to(last) - squares_to(first - 1);
    mark.yy += count * y * y;
    mark.xy += sum_x * y;
}

void merge(Mark* marks, std::uint32_t into, std::uint32_t from)
{
    Mark& kept = marks[into];
    const Mark& gone = marks[from];
    kept.area += gone.area;
    kept.left = std::min(kept.left, gone.left);
    kept.right = std::max(kept.right, gone.right);
    kept.top = std::min(kept.top, gone.top);
    kept.bottom = std::max(kept.bottom, gone.bottom);
    kept.x += gone.x;
    kept.y += gone.y;
    kept.xx += gone.xx;
    kept.yy += gone.yy;
    kept.xy += gone.xy;
    marks[from].parent = into;
}

// Labels the ink's marks, row by row, 8-connected. Returns how many marks were made, or NONE
// where the memory ran out.
std::uint32_t label_marks(const GrayImage& image, const std::array<bool, 256>& ink, Mark* marks,
                          std::size_t most_marks, Run* previous, Run* current)
{
    std::uint32_t made = 0;
    std::size_t previous_count = 0;
    for (std::uint32_t row = 0; row < image.height; ++row) {
        const std::uint8_t* pixels = image.pixels + std::size_t{row} * image.width;
        std::size_t count = 0;
        std::size_t touching = 0;  // the first run of the row above that can still touch
        const auto width = static_cast<std::uint32_t>(image.width);
        for (std::uint32_t x = 0; x < width;) {
            if (!ink[pixels[x]]) {
                ++x;
                continue;
            }
            const std::uint32_t left = x;
            while (x < width && ink[pixels[x]]) {
                ++x;
            }
            const std::uint32_t right = x;
            while (touching < previous_count && previous[touching].right < left) {
                ++touching;
            }
            std::uint32_t mark = NONE;
            for (std::size_t above = touching;
                 above < previous_count && previous[above].left <= right; ++above) {
                const std::uint32_t other = root_of(marks, previous[above].mark);
                if (mark == NONE) {
                    mark = other;
                } else if (other != mark) {
                    merge(marks, std::min(mark, other), std::max(mark, other));
                    mark = std::min(mark, other);
                }
            }
            if (mark == NONE) {
                if (made >= most_marks) {
                    return NONE;
                }
                mark = made++;
                marks[mark] = {};
                marks[mark].parent = mark;
                marks[mark].left = left;
                marks[mark].right = right;
                marks[mark].top = row;
            }
            add_run(marks[mark], left, right, row);
            current[count++] = {left, right, mark};
        }
        std::swap(previous, current);
        previous_count = count;
    }
    return made;
}

// The bar that a mark is, where its shape is a bar's: upright within 12 degrees, at least
// 1.25 times as long as it is wide (a tracker 0.039 in long is 1.56 times a bar 0.025 in
// wide), on paper, where a pixel is `aspect` times as tall as it is wide, and as wide all along
// as its spread across says.
bool bar_of(const Mark& mark, double aspect, Bar& bar)
{
    constexpr std::uint32_t LEAST_AREA = 6;
    if (mark.area < LEAST_AREA) {
        return false;
    }
    const double area = mark.area;
    const double x = mark.x / area;
    const double y = mark.y / area;
    const double xx = mark.xx / area - x * x;
    const double yy = mark.yy / area - y * y;
    const double xy = mark.xy / area - x * y;
    const double half_difference = (xx - yy) / 2;
    const double spread = __builtin_sqrt(half_difference * half_difference + xy * xy);
    const double along = (xx + yy) / 2 + spread;
    const double across = (xx + yy) / 2 - spread;
    // The long axis: whichever of two forms of its direction is the better defined.
    double axis_x = along - yy;
    double axis_y = xy;
    if (axis_x * axis_x + axis_y * axis_y < xy * xy + (along - xx) * (along - xx)) {
        axis_x = xy;
        axis_y = along - xx;
    }
    const double axis = __builtin_sqrt(axis_x * axis_x + axis_y * axis_y);
    constexpr double MOST_TILT = 0.21;  // the sine of 12 degrees
    if (axis == 0 || (axis_x < 0 ? -axis_x : axis_x) > MOST_TILT * axis) {
        return false;
    }
    // A run of n pixels spreads (n² - 1) / 12 about its middle.
    const double length = __builtin_sqrt(12 * along + 1);
    const double width = area / length;
    const double spread_width = __builtin_sqrt(12 * (across > 0 ? across : 0) + 1);
    if (width < 1.5 || length * aspect < 1.25 * width || spread_width < 0.75 * width ||
        spread_width > 1.35 * width) {
        return false;
    }
    const double down = axis_y < 0 ? -1 : 1;
    bar = {x,         y,          length,   width,      down * axis_x / axis, down * axis_y / axis,
           mark.left, mark.right, mark.top, mark.bottom};
    return true;
}

// Whether `next` can be the bar after `bar` in a row: to its right at one to four and a half
// bar widths, of a like width, and beside it over a third of the shorter one's length.
bool follows(const Bar& bar, const Bar& next)
{
    const double step = next.x - bar.x;
    const double wider = std::max(bar.width, next.width);
    const double narrower = std::min(bar.width, next.width);
    if (step < 1.25 * wider || step > 4.5 * narrower || wider > 1.67 * narrower) {
        return false;
    }
    const double top = std::max(bar.y - bar.length / 2, next.y - next.length / 2);
    const double bottom = std::min(bar.y + bar.length / 2, next.y + next.length / 2);
    // An ascender bar and a descender bar share only the tracker, a third of a full bar.
    return bottom - top >= 0.3 * std::min(bar.length, next.length);
}

}  // namespace

std::size_t work_bytes(std::size_t width, std::size_t height)
{
    // Two rows of runs, a mark for every 64 pixels, and the bars and their rows after them.
    return 2 * (width / 2 + 2) * sizeof(Run) + (width * height / 64 + 65'536) * sizeof(Mark) +
           (1 << 20);
}

Search find_bar_rows(const GrayImage& image, Work work, double pixel_aspect)
{
    Search search;
    Arena arena(work);
    if (image.width == 0 || image.height == 0 || !ink_threshold(image, search)) {
        return search;
    }
    std::array<bool, 256> ink{};
    for (std::size_t gray = 0; gray <= search.threshold; ++gray) {
        ink[gray] = true;
    }
    Run* previous = arena.take<Run>(image.width / 2 + 2);
    Run* current = arena.take<Run>(image.width / 2 + 2);
    const std::size_t most_marks = arena.room<Mark>();
    // Marks are made as the rows find them: the memory is taken whole, and only what is used
    // is written.
    Mark* marks = arena.take<Mark>(0);
    const std::uint32_t made = previous == nullptr || current == nullptr || marks == nullptr
                                   ? NONE
                                   : label_marks(image, ink, marks, most_marks, previous, current);
    if (made == NONE) {
        search.outcome = Search::Outcome::too_many_marks;
        return search;
    }
    // The bars go after the marks.
    Arena after(Work{reinterpret_cast<std::uint8_t*>(marks + made),
                     static_cast<std::size_t>(work.bytes + work.size -
                                              reinterpret_cast<std::uint8_t*>(marks + made))});
    std::size_t bar_count = 0;
    for (std::uint32_t mark = 0; mark < made; ++mark) {
        Bar bar;
        bar_count += marks[mark].parent == mark && bar_of(marks[mark], pixel_aspect, bar) ? 1U : 0U;
    }
    Bar* bars = after.take<Bar>(bar_count);
    std::uint32_t* order = after.take<std::uint32_t>(bar_count);
    std::uint32_t* next = after.take<std::uint32_t>(bar_count);
    std::uint32_t* before = after.take<std::uint32_t>(bar_count);
    Bar* in_rows = after.take<Bar>(bar_count);
    BarRow* rows = after.take<BarRow>(bar_count / FEWEST_BARS + 1);
    if (bars == nullptr || order == nullptr || next == nullptr || before == nullptr ||
        in_rows == nullptr || rows == nullptr) {
        search.outcome = Search::Outcome::too_many_marks;
        return search;
    }
    std::size_t kept = 0;
    for (std::uint32_t mark = 0; mark < made; ++mark) {
        if (marks[mark].parent == mark && bar_of(marks[mark], pixel_aspect, bars[kept])) {
            ++kept;
        }
    }
    for (std::uint32_t index = 0; index < bar_count; ++index) {
        order[index] = index;
        next[index] = NONE;
        before[index] = NONE;
    }
    std::sort(order, order + bar_count, [bars](std::uint32_t one, std::uint32_t other) {
        return bars[one].x < bars[other].x;
    });

    // Each bar's nearest follower, then kept only where the bar is its follower's nearest too.
    for (std::size_t at = 0; at < bar_count; ++at) {
        const Bar& bar = bars[order[at]];
        for (std::size_t later = at + 1;
             later < bar_count && bars[order[later]].x - bar.x <= 4.5 * bar.width * 1.67; ++later) {
            if (follows(bar, bars[order[later]])) {
                const std::uint32_t candidate = order[later];
                const std::uint32_t current_best = next[order[at]];
                if (current_best == NONE || bars[candidate].x < bars[current_best].x) {
                    next[order[at]] = candidate;
                }
            }
        }
        const std::uint32_t follower = next[order[at]];
        if (follower != NONE) {
            const std::uint32_t rival = before[follower];
            if (rival == NONE || bars[follower].x - bars[rival].x > bars[follower].x - bar.x) {
                before[follower] = order[at];
            }
        }
    }
    for (std::uint32_t index = 0; index < bar_count; ++index) {
        if (next[index] != NONE && before[next[index]] != index) {
            next[index] = NONE;
        }
    }

    // The chains, from each bar that follows none, cut where the pitch changes by more than
    // half: a row of bars keeps its pitch.
    std::size_t placed = 0;
    for (std::size_t at = 0; at < bar_count; ++at) {
        std::uint32_t bar = order[at];
        if (before[bar] != NONE && next[before[bar]] == bar) {
            continue;
        }
        while (bar != NONE) {
            const std::size_t first = placed;
            double pitch = 0;
            in_rows[placed++] = bars[bar];
            std::uint32_t follower = next[bar];
            while (follower != NONE) {
                const double step = bars[follower].x - bars[bar].x;
                if (pitch != 0 && (step < pitch / 1.43 || step > pitch * 1.43)) {
                    break;
                }
                pitch = pitch == 0 ? step : pitch;
                bar = follower;
                in_rows[placed++] = bars[bar];
                follower = next[bar];
            }
            if (placed - first >= FEWEST_BARS) {
                rows[search.row_count++] = {first, placed - first};
            } else {
                placed = first;
            }
            bar = follower;
        }
    }
    search.bars = in_rows;
    search.rows = rows;
    return search;
}

}  // namespace torvelin::scan
