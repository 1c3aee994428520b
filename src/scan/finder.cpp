// Finding rows of bars: thresholds from the grays of each part of the image, the ink's marks
// labelled in one pass over the rows with their sizes and moments, the bar-shaped ones kept,
// and chains of them at an even pitch.
#include "scan/finder.hpp"

#include <algorithm>
#include <array>

#include "scan/arena.hpp"

namespace torvelin::scan {
namespace {

constexpr std::uint32_t NONE = 0xFFFF'FFFF;

// The threshold between ink and paper, tile by tile, from the grays of the tile's own
// neighbourhood (the tile and the eight around it): one threshold for a whole image cannot
// serve paper that a lamp lights unevenly, nor a light gray print beside black text. In each
// neighbourhood the grays are split in two where they best split (Otsu's method), and the
// threshold set halfway between the two halves' mean grays, which is where a blurred edge is
// half ink, so that bars keep their widths. A neighbourhood is all one gray, and its tile has
// no limit of its own, where its halves are not LEAST_CONTRAST apart, or are not SEPARATION
// times as far apart as the grays of either spread (their standard deviation): noise alone,
// split in two, even where white clips it, comes apart at most 2.8 times the wider half's
// spread, and bars 0.020 in wide blurred by 2 pixels at 300 dpi 3.7 times.
constexpr double LEAST_CONTRAST = 20;
constexpr double SEPARATION = 3.2;

// Grays counted BIN_GRAYS to a bin, each tile's count in a 16-bit count (32 x 32 = 1,024 pixels).
constexpr std::size_t BINS = 64;
constexpr std::size_t BIN_GRAYS = 256 / BINS;
static_assert(TILE * TILE < 0x10000);

void count_tiles(const GrayImage& image, std::size_t across, std::uint16_t* counts)
{
    for (std::size_t y = 0; y < image.height; ++y) {
        const std::uint8_t* pixels = image.pixels + y * image.width;
        std::uint16_t* tile = counts + (y / TILE) * across * BINS;
        for (std::size_t left = 0; left < image.width; left += TILE, tile += BINS) {
            const std::size_t right = std::min(image.width, left + TILE);
            // A tile's row in one bin, as most of a page's paper is, counted at once.
            std::uint8_t darkest = 255;
            std::uint8_t lightest = 0;
            for (std::size_t x = left; x < right; ++x) {
                darkest = std::min(darkest, pixels[x]);
                lightest = std::max(lightest, pixels[x]);
            }
            if (darkest / BIN_GRAYS == lightest / BIN_GRAYS) {
                tile[darkest / BIN_GRAYS] += static_cast<std::uint16_t>(right - left);
                continue;
            }
            for (std::size_t x = left; x < right; ++x) {
                ++tile[pixels[x] / BIN_GRAYS];
            }
        }
    }
}

// The most a neighbourhood's smoothed ink may weigh (nine pixels' grays summed), or 0 where it
// has no ink.
std::uint16_t limit_of(const std::array<std::uint32_t, BINS>& counts)
{
    double all = 0;
    double sum = 0;
    double squares = 0;
    for (std::size_t bin = 0; bin < BINS; ++bin) {
        const auto count = static_cast<double>(counts[bin]);
        const auto gray = static_cast<double>(bin);
        all += count;
        sum += count * gray;
        squares += count * gray * gray;
    }
    double below = 0;
    double below_sum = 0;
    double below_squares = 0;
    double best = 0;
    double dark = 0;
    double light = 0;
    double spread = 0;
    for (std::size_t bin = 0; bin + 1 < BINS; ++bin) {
        const auto count = static_cast<double>(counts[bin]);
        const auto gray = static_cast<double>(bin);
        below += count;
        below_sum += count * gray;
        below_squares += count * gray * gray;
        const double above = all - below;
        if (below == 0 || above == 0) {
            continue;
        }
        const double dark_mean = below_sum / below;
        const double light_mean = (sum - below_sum) / above;
        const double gap = light_mean - dark_mean;
        const double between = below * above * gap * gap;
        if (between > best) {
            best = between;
            dark = dark_mean;
            light = light_mean;
            // The wider spread of the halves' grays about their own means.
            spread = std::max({0.0, (below_squares - below_sum * dark_mean) / below,
                               (squares - below_squares - (sum - below_sum) * light_mean) / above});
        }
    }
    const double gap = (light - dark) * BIN_GRAYS;
    const double spread_grays = __builtin_sqrt(spread) * BIN_GRAYS;
    if (best == 0 || gap < LEAST_CONTRAST || gap < SEPARATION * spread_grays) {
        return 0;
    }
    // Each bin's grays are counted at their middle.
    const double threshold = (dark + light + 1) * BIN_GRAYS / 2 - 0.5;
    return static_cast<std::uint16_t>(9 * threshold + 1);
}

// Each tile's own limit, and where it has none its own gray, nine times (as a limit weighs it).
void tile_limits(const std::uint16_t* counts, std::size_t across, std::size_t down,
                 std::uint16_t* own, std::uint16_t* grays)
{
    for (std::size_t tile_y = 0; tile_y < down; ++tile_y) {
        for (std::size_t tile_x = 0; tile_x < across; ++tile_x) {
            std::array<std::uint32_t, BINS> around{};
            for (std::size_t y = tile_y > 0 ? tile_y - 1 : 0; y <= tile_y + 1 && y < down; ++y) {
                for (std::size_t x = tile_x > 0 ? tile_x - 1 : 0; x <= tile_x + 1 && x < across;
                     ++x) {
                    const std::uint16_t* tile = counts + (y * across + x) * BINS;
                    for (std::size_t bin = 0; bin < BINS; ++bin) {
                        around[bin] += tile[bin];
                    }
                }
            }
            const std::size_t index = tile_y * across + tile_x;
            own[index] = limit_of(around);
            if (own[index] == 0) {
                const std::uint16_t* tile = counts + index * BINS;
                double pixels = 0;
                double sum = 0;
                for (std::size_t bin = 0; bin < BINS; ++bin) {
                    pixels += tile[bin];
                    sum += tile[bin] * (static_cast<double>(bin * BIN_GRAYS) + 1.5);
                }
                grays[index] = static_cast<std::uint16_t>(pixels > 0 ? 9 * sum / pixels : 0);
            }
        }
    }
}

// A tile whose neighbourhood is all one gray has no ink where that gray is paper's; where it is
// ink's by the limit of the nearest tile within LIMIT_REACH tiles that has one, it takes that
// limit, so that the middle of a wide bar (0.025 in is 240 pixels at 9600 dpi) or of a block of
// ink stays ink.
constexpr std::size_t LIMIT_REACH = 2;

void spread_limits(const std::uint16_t* own, const std::uint16_t* grays, std::size_t across,
                   std::size_t down, std::uint16_t* limits)
{
    for (std::size_t tile_y = 0; tile_y < down; ++tile_y) {
        for (std::size_t tile_x = 0; tile_x < across; ++tile_x) {
            const std::size_t index = tile_y * across + tile_x;
            limits[index] = own[index];
            // Ring after ring around the tile, nearest first.
            for (std::size_t ring = 1; limits[index] == 0 && ring <= LIMIT_REACH; ++ring) {
                std::uint16_t found = 0;
                const std::size_t top = tile_y > ring ? tile_y - ring : 0;
                const std::size_t left = tile_x > ring ? tile_x - ring : 0;
                for (std::size_t y = top; y <= tile_y + ring && y < down && found == 0; ++y) {
                    for (std::size_t x = left; x <= tile_x + ring && x < across && found == 0;
                         ++x) {
                        found = own[y * across + x];
                    }
                }
                if (found != 0) {
                    limits[index] = grays[index] < found ? found : std::uint16_t{0};
                    break;
                }
            }
        }
    }
}

// Which pixels of row `y` are ink: the nine grays around each, summed, under its tile's limit.
// The sum weighs noise a third as much as one pixel does, and a speck of it as nothing.
void ink_row(const GrayImage& image, const Search& search, std::size_t y, std::uint16_t* columns,
             std::uint8_t* ink)
{
    const std::size_t width = image.width;
    const std::uint8_t* above = image.pixels + (y > 0 ? y - 1 : y) * width;
    const std::uint8_t* row = image.pixels + y * width;
    const std::uint8_t* below = image.pixels + (y + 1 < image.height ? y + 1 : y) * width;
    const std::uint16_t* limits = search.limits + (y / TILE) * search.tiles_across;
    for (std::size_t tile = 0; tile < search.tiles_across; ++tile) {
        const std::size_t left = tile * TILE;
        const std::size_t right = std::min(width, left + TILE);
        const std::uint16_t limit = limits[tile];
        if (limit == 0) {
            std::fill(ink + left, ink + right, std::uint8_t{0});
            continue;
        }
        const std::size_t first = left > 0 ? left - 1 : 0;
        const std::size_t last = right < width ? right : width - 1;
        for (std::size_t x = first; x <= last; ++x) {
            columns[x] = static_cast<std::uint16_t>(above[x] + row[x] + below[x]);
        }
        for (std::size_t x = left; x < right; ++x) {
            const unsigned sum = unsigned{columns[x > 0 ? x - 1 : x]} + columns[x] +
                                 columns[x + 1 < width ? x + 1 : x];
            ink[x] = sum < limit ? 1 : 0;
        }
    }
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
std::uint32_t label_marks(const GrayImage& image, const Search& search, Mark* marks,
                          std::size_t most_marks, Run* previous, Run* current,
                          std::uint16_t* columns, std::uint8_t* ink)
{
    std::uint32_t made = 0;
    std::size_t previous_count = 0;
    for (std::uint32_t row = 0; row < image.height; ++row) {
        ink_row(image, search, row, columns, ink);
        std::size_t count = 0;
        std::size_t touching = 0;  // the first run of the row above that can still touch
        const auto width = static_cast<std::uint32_t>(image.width);
        for (std::uint32_t x = 0; x < width;) {
            if (ink[x] == 0) {
                // Paper, eight pixels at a time where it is.
                std::uint64_t eight = 0;
                while (x + 8 <= width && (__builtin_memcpy(&eight, ink + x, 8), eight == 0)) {
                    x += 8;
                }
                while (x < width && ink[x] == 0) {
                    ++x;
                }
                continue;
            }
            const std::uint32_t left = x;
            while (x < width && ink[x] != 0) {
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
// wide), and as wide all along as its spread across says. Its shape is judged on paper: where a
// pixel stands `aspect` times as tall as it is wide, its moments down are scaled by that first,
// so that the mark is measured in pixels across both ways.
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
    const double yy = (mark.yy / area - y * y) * aspect * aspect;
    const double xy = (mark.xy / area - x * y) * aspect;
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
    // A run of n pixels spreads (n² - 1) / 12 about its middle; down, each pixel is `aspect`
    // long. The area on paper is the pixels' times that.
    const double length = __builtin_sqrt(12 * along + aspect * aspect);
    const double width = area * aspect / length;
    const double spread_width = __builtin_sqrt(12 * (across > 0 ? across : 0) + 1);
    if (width < 1.5 || length < 1.25 * width || spread_width < 0.75 * width ||
        spread_width > 1.35 * width) {
        return false;
    }
    // Back in pixels: the length down, and the axis's direction.
    const double pixel_axis_y = axis_y / aspect;
    const double pixel_axis = __builtin_sqrt(axis_x * axis_x + pixel_axis_y * pixel_axis_y);
    const double down = axis_y < 0 ? -1 : 1;
    bar = {x,
           y,
           length * pixel_axis / axis,
           width,
           down * axis_x / pixel_axis,
           down * pixel_axis_y / pixel_axis,
           mark.left,
           mark.right,
           mark.top,
           mark.bottom};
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
    // The tiles' counts, own limits, grays and limits; a row of column sums and of ink; two rows of
    // runs; a mark for every 64 pixels; and the bars and their rows after them.
    const std::size_t tiles = (width / TILE + 1) * (height / TILE + 1);
    return tiles * (BINS + 3) * sizeof(std::uint16_t) + width * (sizeof(std::uint16_t) + 1) +
           2 * (width / 2 + 2) * sizeof(Run) + (width * height / 64 + 65'536) * sizeof(Mark) +
           (1 << 20);
}

Search find_bar_rows(const GrayImage& image, Work work, double pixel_aspect)
{
    Search search;
    Arena arena(work);
    if (image.width == 0 || image.height == 0) {
        return search;
    }
    // The tiles' limits stay, for the clear space to be looked for with; their counts, own
    // limits and grays are overwritten by the marks.
    search.tiles_across = (image.width + TILE - 1) / TILE;
    const std::size_t tiles_down = (image.height + TILE - 1) / TILE;
    std::uint16_t* limits = arena.take<std::uint16_t>(search.tiles_across * tiles_down);
    std::uint16_t* columns = arena.take<std::uint16_t>(image.width);
    auto* ink = arena.take<std::uint8_t>(image.width);
    Run* previous = arena.take<Run>(image.width / 2 + 2);
    Run* current = arena.take<Run>(image.width / 2 + 2);
    const std::size_t most_marks = arena.room<Mark>();
    // Marks are made as the rows find them: the memory is taken whole, and only what is used
    // is written.
    Mark* marks = arena.take<Mark>(0);
    auto* after_runs = reinterpret_cast<std::uint8_t*>(marks);
    Arena counting(Work{after_runs, marks == nullptr ? 0 : most_marks * sizeof(Mark)});
    const std::size_t tiles = search.tiles_across * tiles_down;
    std::uint16_t* counts = counting.take<std::uint16_t>(tiles * BINS);
    std::uint16_t* own = counting.take<std::uint16_t>(tiles);
    std::uint16_t* grays = counting.take<std::uint16_t>(tiles);
    if (limits == nullptr || columns == nullptr || ink == nullptr || previous == nullptr ||
        current == nullptr || counts == nullptr || own == nullptr || grays == nullptr) {
        search.outcome = Search::Outcome::too_many_marks;
        return search;
    }
    count_tiles(image, search.tiles_across, counts);
    tile_limits(counts, search.tiles_across, tiles_down, own, grays);
    spread_limits(own, grays, search.tiles_across, tiles_down, limits);
    search.limits = limits;
    const std::uint32_t made =
        label_marks(image, search, marks, most_marks, previous, current, columns, ink);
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
