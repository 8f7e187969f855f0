// SPDX-License-Identifier: GPL-3.0-or-later
// The scratch drive C: the file-reading fuzz targets put each input on: one folder per process,
// removed when the fuzzer ends, and a fresh headless session on it per input.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runner.h"

namespace fuzz_support {

// QUORBIX_FUZZ_DRIVE when set (the ctest runs give a folder of their run, removed after it),
// else a folder of this process in the temporary folder, removed at exit.
inline const std::filesystem::path& fuzzDrive() {
    static const std::filesystem::path root = [] {
        namespace fs = std::filesystem;
        static fs::path path;
        if (const char* given = std::getenv("QUORBIX_FUZZ_DRIVE")) {
            path = given;
        } else {
            path = fs::temp_directory_path() / ("quorbix-fuzz-" + std::to_string(::getpid()));
            std::atexit([] {
                std::error_code ec;
                fs::remove_all(path, ec);
            });
        }
        fs::create_directories(path);
        return path;
    }();
    return root;
}

// Writes `name` (a host path under the drive, folders made) with the input's bytes.
inline void putFile(const std::string& name, const uint8_t* data, size_t size) {
    const auto path = fuzzDrive() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The built game (art, problem sets, saved defaults, hard-disk marker, EGA display) on the
// drive, copied once; inputs then overwrite single files of it.
inline void putGame() {
    namespace fs = std::filesystem;
    static const bool copied = [] {
        for (const char* part : {"ega", "cga", "data"}) {
            fs::copy(fs::path(QUORBIX_GAME_DIR) / part, fuzzDrive() / part,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        for (const char* file : {"defaults.lst", "hddisk"}) {
            fs::copy_file(fs::path(QUORBIX_GAME_DIR) / file, fuzzDrive() / file,
                          fs::copy_options::overwrite_existing);
        }
        std::ofstream(fuzzDrive() / "grafinfo", std::ios::binary) << '\x04';
        return true;
    }();
    (void)copied;
}

// A hard-disk installation on the drive, without sound.
inline plat::Options driveOptions() {
    plat::Options o;
    o.driveC = fuzzDrive().string();
    o.noSound = true;
    return o;
}

// Runs `body` in a new session whose script ends soon: a message box the input brings up ends
// the run (status 3) instead of waiting for a key for ever. `cleanUp` runs after it in the
// same session however the body ended, so that nothing leaks from one input to the next.
template <typename Body, typename CleanUp>
int runOnDrive(Body body, CleanUp cleanUp) {
    plat::HeadlessSession session(driveOptions());
    session.script("wait 30\n");
    const int status = session.run(body);
    session.run(cleanUp);
    return status;
}
template <typename Body>
int runOnDrive(Body body) {
    return runOnDrive(body, [] {});
}

}  // namespace fuzz_support
