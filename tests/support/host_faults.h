// SPDX-License-Identifier: GPL-3.0-or-later
// Host faults for tests (host_faults.c): while a HostFaults lives, the file calls its rules name
// fail as a network share or a failing disk makes them fail, in this process and in the children
// it starts. Rules: "CALL=ERRNO[@TEXT][/PASS:FAIL | /FIRST-LAST]" separated by ';', for example
// "lock=ENOLCK", "fsync=EIO@CLASS.REC", "rename=EACCES@quorbix.conf", "lock=ENOLCK/40:120".
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

extern "C" int quorbixHostFaultsLoaded(void);

namespace test_support {

class HostFaults {
public:
    explicit HostFaults(const std::string& rules) {
        EXPECT_EQ(quorbixHostFaultsLoaded(), 1);
        ::setenv("QUORBIX_HOST_FAULTS", rules.c_str(), 1);
    }
    ~HostFaults() { ::unsetenv("QUORBIX_HOST_FAULTS"); }
    HostFaults(const HostFaults&) = delete;
    HostFaults& operator=(const HostFaults&) = delete;
};

}  // namespace test_support
