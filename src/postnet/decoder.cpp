// The POSTNET decoder: the digits back to the ZIP code in its typed form.
#include "postnet/decoder.hpp"

#include "platform.hpp"
#include "postnet/bar_patterns.hpp"
#include "postnet/encoder.hpp"

namespace torvelin::postnet {

ZipReading read_code_digits(std::string_view digits)
{
    ZipReading reading;
    const std::size_t zip_digits = digits.size() - (digits.empty() ? 0 : 1);
    if (zip_digits != 5 && zip_digits != 9 && zip_digits != 11) {
        reading.fault = ZipReading::Fault::wrong_digit_count;
        return reading;
    }
    int digit_sum = 0;
    for (std::size_t index = 0; index < zip_digits; ++index) {
        // The hyphen after the ZIP code's fifth digit, the blank before the delivery point.
        if (index == 5) {
            reading.zip.push_back(platform::tail_character_of_byte('-'));
        } else if (index == 9) {
            reading.zip.push_back(platform::tail_character_of_byte(' '));
        }
        reading.zip.push_back(
            platform::tail_character_of_byte(static_cast<unsigned char>(digits[index])));
        digit_sum += digits[index] - '0';
    }
    reading.check_digit = digits[zip_digits] - '0';
    reading.right_check_digit = check_digit_of(digit_sum);
    if (reading.check_digit != reading.right_check_digit) {
        reading.fault = ZipReading::Fault::wrong_check_digit;
    }
    return reading;
}

int digit_of_bars(std::string_view bars)
{
    for (std::size_t digit = 0; digit < BAR_PATTERNS.size(); ++digit) {
        if (BAR_PATTERNS[digit] == bars) {
            return static_cast<int>(digit);
        }
    }
    return -1;
}

}  // namespace torvelin::postnet
