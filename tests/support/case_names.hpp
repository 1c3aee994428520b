// Names for the cases of table-driven tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace torvelin::test {

// The name generator of a table whose rows carry a `name`: each case is Suite/name, found by
// that name (ctest -R 97410) and left as it is when rows are added or moved.
struct NameOfRow {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        return info.param.name;
    }
};

}  // namespace torvelin::test
