// Encoder benchmark: how many Intelligent Mail barcodes the encoder makes per second on one
// core, from the tracking code and routing code to the 65 letters. Prints a report; it does not
// judge the figure, as the machine may be shared and noisy. Target: at least 2,000,000 a second.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "imb/encoder.hpp"

int main(int argc, char** argv)
{
    const long count = argc > 1 ? std::atol(argv[1]) : 2'000'000;
    // Different inputs each time, so that nothing is worked out once: the serial number counts.
    std::string tracking = "01234567094987654321";
    const std::string routings[] = {"", "01234", "012345678", "01234567891"};
    unsigned checksum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long index = 0; index < count; ++index) {
        long serial = index;
        for (std::size_t digit = tracking.size(); digit-- > 11;) {
            tracking[digit] = static_cast<char>('0' + serial % 10);
            serial /= 10;
        }
        const auto letters = torvelin::imb::encode(tracking, routings[index % 4]);
        checksum +=
            static_cast<unsigned char>(letters.view()[static_cast<std::size_t>(index % 65)]);
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("IMb encoder: %ld encodings in %.3f s, %.0f per second on one core (checksum %u)\n",
                count, seconds.count(), static_cast<double>(count) / seconds.count(), checksum);
    std::printf("target: at least 2000000 per second\n");
    return 0;
}
