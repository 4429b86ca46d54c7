#pragma once

#include <gtest/gtest.h>

#include <string>

namespace korvaf::test {

// The name a table of cases gives each case, from its `name` member.
template<typename Case>
std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    return std::string(info.param.name);
}

} // namespace korvaf::test
