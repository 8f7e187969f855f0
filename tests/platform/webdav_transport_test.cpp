// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's WebDAV transport: libcurl (and the libraries it brings) loaded only by the
// first request, and a missing library a drive that never answers, said once.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/dos/webdav.h"

namespace {

namespace dav = plat::detail::dav;

// Port 1 on the loopback refuses at once: a request that goes out and gets no answer.
const std::string kNobodyThere = "http://127.0.0.1:1/class/";

bool libraryLoaded(const char* file) {
    void* handle = ::dlopen(file, RTLD_NOW | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);
    return handle != nullptr;
}

TEST(WebdavTransport, LibcurlIsLoadedByTheFirstRequestOnly) {
    EXPECT_FALSE(libraryLoaded("libcurl.so.4"));
    EXPECT_FALSE(dav::get(kNobodyThere).answered());
    EXPECT_TRUE(libraryLoaded("libcurl.so.4"));
}

TEST(WebdavTransport, WithoutTheLibraryNoRequestIsAnsweredAndItIsSaidOnce) {
    dav::useTransportLibrary("libquorbix-no-such-transport.so.4");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(dav::get(kNobodyThere).answered());
    EXPECT_FALSE(dav::put(kNobodyThere + "A.DAT", {1, 2}, "", "").answered());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("libquorbix-no-such-transport.so.4 could not be loaded"), std::string::npos)
        << said;
    EXPECT_EQ(said.find("could not be loaded"), said.rfind("could not be loaded")) << said;
    EXPECT_FALSE(libraryLoaded("libcurl.so.4"));
}

}  // namespace
