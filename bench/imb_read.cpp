// Reading benchmark: how the Intelligent Mail barcode reader fares on damaged letters. Random
// codes of every routing length (none, 5, 9 and 11 digits, in turn), each given as it stands or
// upside down at random, are damaged and read back; for each kind of damage the report counts
// the texts read right, read as another code, and refused, and times each read. It prints a
// report and does not judge it: the goals are no text with three wrong letters read as another
// code in 10,000, at most 1 in 10,000 with four or more, and every read in under 0.2 s.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "imb/decoder.hpp"
#include "imb/encoder.hpp"

namespace {

using torvelin::imb::Reading;

// The same codes and damage on every run: the generator's sequence is fixed by the standard.
std::mt19937_64 generator(20270103);

std::size_t below(std::size_t bound)
{
    return static_cast<std::size_t>(generator() % bound);
}

struct Code {
    std::string digits;   // tracking code, then routing code
    std::string letters;  // as the encoder makes them
};

Code random_code(std::size_t index)
{
    constexpr std::size_t ROUTING_LENGTHS[] = {0, 5, 9, 11};
    std::string tracking(torvelin::imb::TRACKING_DIGITS, '0');
    for (char& digit : tracking) {
        digit = static_cast<char>('0' + below(10));
    }
    tracking[1] = static_cast<char>('0' + below(5));  // the barcode identifier's second digit
    std::string routing(ROUTING_LENGTHS[index % 4], '0');
    for (char& digit : routing) {
        digit = static_cast<char>('0' + below(10));
    }
    return {tracking + routing, std::string(torvelin::imb::encode(tracking, routing).view())};
}

// `count` letters at different places, each changed to one of the other three.
void change_letters(std::string& letters, std::size_t count)
{
    constexpr char LETTERS[] = {'T', 'D', 'A', 'F'};
    std::size_t places[torvelin::imb::BARS];
    for (std::size_t index = 0; index < torvelin::imb::BARS; ++index) {
        places[index] = index;
    }
    for (std::size_t index = 0; index < count; ++index) {
        const std::size_t pick = index + below(torvelin::imb::BARS - index);
        std::swap(places[index], places[pick]);
        char& letter = letters[places[index]];
        char now = letter;
        while (now == letter) {
            now = LETTERS[below(4)];
        }
        letter = now;
    }
}

// A bar that lost its top half has no ascender; one that lost its bottom half, no descender.
char without_top(char letter)
{
    return letter == 'A' ? 'T' : letter == 'F' ? 'D' : letter;
}

char without_bottom(char letter)
{
    return letter == 'D' ? 'T' : letter == 'F' ? 'A' : letter;
}

enum class Damage { letters, tops, bottoms, either_half };

struct Kind {
    const char* name;
    Damage damage;
    std::size_t fewest;  // wrong letters, for Damage::letters
    std::size_t most;
    std::size_t count;  // texts, as a multiple of the count asked for
};

void run(const Kind& kind, std::size_t count)
{
    std::size_t right = 0;
    std::size_t mended = 0;
    std::size_t wrong = 0;
    std::size_t wrong_as_given = 0;
    std::size_t damaged = 0;
    std::size_t ambiguous = 0;
    double total = 0;
    double slowest = 0;
    for (std::size_t index = 0; index < count; ++index) {
        const Code code = random_code(index);
        std::string letters = code.letters;
        switch (kind.damage) {
        case Damage::letters:
            change_letters(letters, kind.fewest + index % (kind.most - kind.fewest + 1));
            break;
        case Damage::tops:
            for (char& letter : letters) {
                letter = without_top(letter);
            }
            break;
        case Damage::bottoms:
            for (char& letter : letters) {
                letter = without_bottom(letter);
            }
            break;
        case Damage::either_half:
            for (char& letter : letters) {
                letter = below(2) == 0 ? without_top(letter) : without_bottom(letter);
            }
            break;
        }
        torvelin::imb::Letters given(letters);
        if (below(2) == 0) {
            given = torvelin::imb::upside_down(given);
        }
        const auto start = std::chrono::steady_clock::now();
        const Reading reading = torvelin::imb::read_letters(given);
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        total += seconds.count();
        slowest = seconds.count() > slowest ? seconds.count() : slowest;
        if (reading.outcome == Reading::Outcome::damaged) {
            ++damaged;
        } else if (reading.outcome == Reading::Outcome::ambiguous) {
            ++ambiguous;
        } else if (reading.input.digits() == code.digits) {
            ++right;
            mended += reading.corrections > 0 ? 1 : 0;
        } else {
            ++wrong;
            wrong_as_given += reading.corrections == 0 ? 1 : 0;
        }
    }
    const auto share = [count](std::size_t part) {
        return 100.0 * static_cast<double>(part) / static_cast<double>(count);
    };
    std::printf(
        "%-32s %7zu texts: read right %6zu (%5.1f %%, %zu mended), read as another "
        "code %zu (%zu as given), refused %zu (%zu damaged, %zu near two codes); "
        "mean %.2f ms, slowest %.1f ms\n",
        kind.name, count, right, share(right), mended, wrong, wrong_as_given, damaged + ambiguous,
        damaged, ambiguous, 1000 * total / static_cast<double>(count), 1000 * slowest);
}

}  // namespace

int main(int argc, char** argv)
{
    const long asked = argc > 1 ? std::atol(argv[1]) : 10'000;
    const std::size_t count = asked > 0 ? static_cast<std::size_t>(asked) : 10'000;
    const Kind kinds[] = {
        {"1 wrong letter", Damage::letters, 1, 1, 1},
        {"2 wrong letters", Damage::letters, 2, 2, 1},
        {"3 wrong letters", Damage::letters, 3, 3, 10},
        {"4 to 8 wrong letters", Damage::letters, 4, 8, 10},
        {"every bar lost its top half", Damage::tops, 0, 0, 1},
        {"every bar lost its bottom half", Damage::bottoms, 0, 0, 1},
        {"each bar lost one half", Damage::either_half, 0, 0, 1},
    };
    std::printf(
        "IMb reader: random codes of every routing length, as given or upside down; "
        "a mend is taken where no other code is within %zu letters more\n",
        torvelin::imb::MEND_MARGIN);
    for (const Kind& kind : kinds) {
        run(kind, count * kind.count);
    }
    std::printf(
        "goals: with 3 wrong letters none read as another code in 10000, with 4 or "
        "more at most 1 in 10000; every read under 200 ms\n");
    return 0;
}
