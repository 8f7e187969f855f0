// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a real X server (Xvfb, started here; skipped where it is not installed): what a
// present sends is what the window shows, and a small one does not wait for the server's answer.
// GoogleTest first: X11's headers define None and Bool as macros.
#include <gtest/gtest.h>
// clang-format off
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "platform/platform_state.h"
#include "platform/window/sdl_present.h"
#include "platform/window/window_backend.h"

extern char** environ;

namespace {

// An X server of the test's own on a display no one else uses.
class XServer {
public:
    XServer() {
        number_ = 300 + static_cast<int>(::getpid() % 500);
        display_ = std::string(":").append(std::to_string(number_));
        const std::string& display = display_;
        const char* argv[] = {"Xvfb",        display.c_str(), "-screen", "0",
                              "1024x768x24", "-nolisten",     "tcp",     nullptr};
        if (::posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = 0;
        const std::string socket = std::string("/tmp/.X11-unix/X").append(std::to_string(number_));
        for (int i = 0; pid_ && i < 200 && !up(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ~XServer() {
        if (!pid_) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    bool running() const { return running_; }
    const std::string& display() const { return display_; }

private:
    bool up(const std::string& socket) {
        struct stat st {};
        running_ = ::stat(socket.c_str(), &st) == 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0;
        return running_;
    }
    pid_t pid_ = 0;
    int number_ = 0;
    std::string display_;
    bool running_ = false;
};

class X11Window : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server_.running()) GTEST_SKIP() << "no Xvfb";
        setenv("DISPLAY", server_.display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        plat::Options options;
        options.scale = 2;
        plat::detail::resetState(options, false);
        std::string error;
        ASSERT_TRUE(plat::detail::startWindow(options, error)) << error;
        for (Uint32 id = 1; id < 1000 && !window_; ++id) window_ = SDL_GetWindowFromID(id);
        ASSERT_NE(window_, nullptr);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window_, &info));
        display_ = info.info.x11.display;
        xwindow_ = info.info.x11.window;
        plat::setVideoMode(plat::VideoMode::ega);
    }
    void TearDown() override {
        if (!window_) return;
        plat::detail::stopWindow();
        plat::detail::closeState();
    }
    // A pixel of the window as the X server holds it (a round trip of its own).
    uint32_t serverPixel(int x, int y) {
        XImage* image = XGetImage(display_, xwindow_, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0xDEAD;
        const uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }

    XServer server_;
    SDL_Window* window_ = nullptr;
    Display* display_ = nullptr;
    ::Window xwindow_ = 0;
};

TEST_F(X11Window, ASmallPresentReachesTheWindowWithoutWaitingForTheServer) {
    uint8_t* plane = plat::videoPlane();
    std::fill(plane, plane + plat::kPlaneWidth * plat::kPlaneHeight, 1);  // blue
    plat::markPlaneChanged();
    plat::detail::presentEverything();
    // The whole window is too large to copy through the socket: SDL's shared-memory update.
    EXPECT_EQ(LastKnownRequestProcessed(display_), NextRequest(display_) - 1);
    const plat::detail::PictureRect picture = plat::detail::pictureRect();
    EXPECT_EQ(serverPixel(picture.x + 5, picture.y + 5), 0x0000AAu);

    plane[0] = 15;  // white, the top left corner
    plat::markPlaneRowsChanged(0, 0);
    const unsigned long sentBefore = NextRequest(display_);
    plat::detail::presentChangesNow();
    EXPECT_GT(NextRequest(display_), sentBefore) << "nothing sent";
    // Every request up to the present's own has not been answered yet: nothing waited.
    EXPECT_LT(LastKnownRequestProcessed(display_), NextRequest(display_) - 1);
    EXPECT_EQ(serverPixel(picture.x, picture.y), 0xFFFFFFu);
    EXPECT_EQ(serverPixel(picture.x + 5, picture.y + 5), 0x0000AAu);
}

}  // namespace
