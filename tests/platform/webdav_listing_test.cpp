// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a WebDAV folder listing as servers write it: any namespace prefix, addresses whole or
// as paths, escaped names, folders with or without their slash, the folder itself left out.
#include <gtest/gtest.h>

#include "platform/dos/webdav.h"

namespace {

using plat::detail::dav::Entry;
using plat::detail::dav::parseListing;

std::string response(const std::string& prefix, const std::string& href, bool folder,
                     const std::string& etag) {
    const std::string p = prefix.empty() ? "" : prefix + ":";
    return "<" + p + "response><" + p + "href>" + href + "</" + p + "href><" + p + "propstat><" +
           p + "prop><" + p + "resourcetype>" + (folder ? "<" + p + "collection/>" : "") + "</" +
           p + "resourcetype><" + p + "getetag>" + etag + "</" + p + "getetag></" + p + "prop></" +
           p + "propstat></" + p + "response>";
}

TEST(WebdavListing, EntriesAreTheFoldersOwnWhateverTheServersSpelling) {
    for (const std::string& prefix : {std::string("D"), std::string("d"), std::string()}) {
        SCOPED_TRACE(prefix);
        const std::string xml =
            "<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\">" +
            response(prefix, "http://school.example/class%20a/", true, "&quot;1&quot;") +
            response(prefix, "/class%20a/CLASS.REC", false, "&quot;2-x&quot;") +
            response(prefix, "http://school.example/class%20a/Sub", true, "") +
            response(prefix, "/class%20a/My%20File.dat", false, "W/&quot;3&quot;") +
            response(prefix, "/elsewhere/X.REC", false, "4") + "</multistatus>";
        const std::vector<Entry> entries = parseListing(xml, "/class%20a/");
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[0].name, "CLASS.REC");
        EXPECT_FALSE(entries[0].folder);
        EXPECT_EQ(entries[0].etag, "\"2-x\"");
        EXPECT_EQ(entries[1].name, "Sub");
        EXPECT_TRUE(entries[1].folder);
        EXPECT_EQ(entries[2].name, "My File.dat");
        EXPECT_EQ(entries[2].etag, "W/\"3\"");
    }
}

TEST(WebdavListing, ADamagedReplyGivesWhatIsWholeAndNeverReadsPastIt) {
    for (const std::string& xml :
         {std::string(), std::string("<D:href>"), std::string("<D:href>/class/A.REC"),
          std::string("<D:response><D:href>/class/A.REC</D:href><D:getetag>"), std::string("%"),
          std::string("<D:href>/class/%4</D:href>")}) {
        SCOPED_TRACE(xml);
        for (const Entry& e : parseListing(xml, "/class/")) EXPECT_FALSE(e.name.empty());
    }
    EXPECT_EQ(plat::detail::dav::decodeUrlPart("a%20b%"), "a b%");
    EXPECT_EQ(plat::detail::dav::encodeUrlPart("A $.REC"), "A%20%24.REC");
}

}  // namespace
