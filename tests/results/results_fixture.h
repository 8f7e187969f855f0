// SPDX-License-Identifier: GPL-3.0-or-later
// The game fixture (tests/support/game_fixture.h) started with the record file prepared, and
// helpers for record files, traces and printer output.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "results/missed_problems.h"
#include "results/records.h"
#include "tests/support/game_fixture.h"

namespace results_test {

namespace fs = std::filesystem;

using GameTest = test_support::GameFixture;

// The start-up steps before the main screen, with the record file prepared.
inline void startGame(const char* name = "Ada") {
    test_support::startGame(name, test_support::Records::prepared);
}

// A record with every field set.
inline ResultRecord sampleRecord(const char* name, uint8_t total = 9, uint8_t correct = 7) {
    ResultRecord r;
    setRecordText(r.studentName, name);
    setRecordText(r.dateText, "September 3, 1990");
    r.activity = kRecordRocket;
    r.subject = 0;
    r.level = 2;
    r.total = total;
    r.correct = correct;
    return r;
}

// A record file image: the header with `count`, then the records.
inline std::vector<uint8_t> recordFileImage(uint16_t count, const std::vector<ResultRecord>& rs) {
    const RecordHeaderBytes header = encodeRecordHeader(count);
    std::vector<uint8_t> bytes(header.begin(), header.end());
    for (const ResultRecord& r : rs) {
        const RecordBytes b = encodeRecord(r);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

// A file of misses: the header with `count`, then the entries.
inline std::vector<uint8_t> missesFileImage(uint16_t count,
                                            const std::vector<MissedProblem>& misses) {
    const MissHeaderBytes header = encodeMissHeader(count);
    std::vector<uint8_t> bytes(header.begin(), header.end());
    for (const MissedProblem& m : misses) {
        const MissBytes b = encodeMiss(m);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

inline uint16_t headerCount(const std::vector<uint8_t>& file) {
    return file.size() < 2 ? 0 : static_cast<uint16_t>(file[0] | (file[1] << 8));
}

// The names of the records of a file image, as far as they are whole.
inline std::vector<std::string> namesIn(const std::vector<uint8_t>& image) {
    std::vector<std::string> names;
    for (size_t at = kRecordHeaderSize; at + kRecordSize <= image.size(); at += kRecordSize) {
        RecordBytes b;
        std::copy(image.begin() + at, image.begin() + at + kRecordSize, b.begin());
        names.push_back(recordText(decodeRecord(b).studentName));
    }
    return names;
}

// A game whose printouts go into a scratch folder, so that each is followed by the box that
// says where it went.
class PrintoutsTest : public GameTest {
protected:
    PrintoutsTest() : GameTest(4, printoutsTo()) {}
    // Made before the game, for its options; it goes when the test's process ends.
    static const fs::path& folder() {
        static const test_support::ScratchFolder printouts("quorbix-results-printouts");
        return printouts.root;
    }
    static plat::Options printoutsTo() {
        plat::Options o;
        o.printoutsDir = folder().string();
        return o;
    }
};

// The tick of a trace line.
inline long long traceTick(const std::string& line) {
    const size_t at = line.find("\"tick\":");
    return at == std::string::npos ? -1 : std::stoll(line.substr(at + 7));
}

}  // namespace results_test
