// The golden screens in tests/golden: whole redirected outputs, written by hand.
#pragma once

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace torvelin::test {

// The bytes of golden file `name`; throws when there is none, so the test fails by name.
inline std::string golden(const std::string& name)
{
    std::ifstream file(std::string(TORVELIN_GOLDEN_DIR) + "/" + name, std::ios::binary);
    if (!file) {
        throw std::runtime_error("no golden file " + name);
    }
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace torvelin::test
