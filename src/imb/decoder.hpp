// The Intelligent Mail barcode decoder: the 65 bars back to the digits, the encoder's six steps
// undone and every check of them kept; a code read upside down, and up to two wrong bars mended
// where no other code is near.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "imb/encoder.hpp"
#include "imb/input.hpp"

namespace torvelin::imb {

// Why bars do not read, in the order the steps find it.
enum class DecodeFault {
    none,
    not_a_character,  // a character is in neither table, plain or inverted
    orientation,      // codeword J is odd: the bars are upside down or damaged
    out_of_range,     // a codeword, or the value, lies outside what the encoder makes
    frame_check,      // the frame check sequence does not match the value
};

// Reads the 65 letters (T, A, D, F, upper case, bar 1 first) exactly as they stand: the digits
// where every check passes.
[[nodiscard]] DecodeFault decode(const Letters& letters, Input& input);

// The most letters that a reading mends.
inline constexpr std::size_t MOST_CORRECTIONS = 2;

// A mend of some letters is taken only where no other code, either way up, is within this many
// letters more. Codes lie close: one changed letter leaves a character with a count of bits that
// neither table has, but many codes have another two or three letters away.
// With 2, a text three letters from its code never reads as another (a mend of one letter takes
// no other code within three letters, of two none within four), and 1 in 100,000 random codes
// with four to eight wrong letters does; with 1, 17 and 81 in 100,000 do (bench/imb_read.sh).
inline constexpr std::size_t MEND_MARGIN = 2;

struct Correction {
    std::size_t position = 0;  // from 1, in the letters as given
    char was = 0;              // the letter given
    char now = 0;              // the letter it reads as
};

struct Reading {
    enum class Outcome {
        read,       // as given, or one code within two corrections and no other near it
        damaged,    // no code within two corrections
        ambiguous,  // one or more, and another within MEND_MARGIN letters more
    };
    Outcome outcome = Outcome::damaged;
    Input input;               // the digits of a code that was read
    bool upside_down = false;  // read from the last letter, with A and D swapped
    std::size_t corrections = 0;
    std::array<Correction, MOST_CORRECTIONS> corrected{};
};

// Reads the letters as given or upside down. Letters that pass every check as they stand are
// read so; otherwise they read as the nearest code, either way up, one or two changed letters
// away, where it is the only code within MEND_MARGIN letters more.
[[nodiscard]] Reading read_letters(const Letters& letters);

// The same letters upside down: from the last, with A and D swapped.
[[nodiscard]] Letters upside_down(const Letters& letters);

}  // namespace torvelin::imb
