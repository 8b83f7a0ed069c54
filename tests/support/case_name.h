#pragma once

#include <string>

namespace tavrin::test {

/// Names each row of a parameterised test after its `name` member:
/// INSTANTIATE_TEST_SUITE_P(X, Y, ::testing::Values(...), tavrin::test::CaseName{}).
/// (A lambda parameter called `info` would shadow the macro's own and fail -Wshadow.)
struct CaseName {
    template <class Info>
    std::string operator()(const Info &row) const
    {
        return std::string(row.param.name);
    }
};

} // namespace tavrin::test
