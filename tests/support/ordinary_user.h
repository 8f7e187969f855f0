// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of permissions: CI runs as root, whom no permission stops.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

namespace test_support {

// Runs `body` in a child process as an ordinary user; the child's exit status is what `body`
// answers, 0 for success.
inline void asOrdinaryUser(const std::function<int()>& body) {
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
            std::_Exit(body());
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace test_support
