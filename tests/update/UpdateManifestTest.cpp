#include <gtest/gtest.h>

#include <string>

#include "update/EntryName.h"
#include "update/UpdateManifest.h"
#include "update/VersionText.h"

namespace {

TEST(VersionText, ComparesTheIntegerValuesOfTextsOfAnyLength) {
    struct Case {
        const char* installed;
        const char* offered;
        bool newer;
    } cases[] = {
        {"9", "10", true},
        {"1.9", "1.10", false},  // both read 1
        {"11", "  12abc", true},
        {"12", "  12abc", false},
        {"007", "7", false},
        {"-3", "0", true},
        {"-0", "0", false},
        {"1", "99999999999999999999", true},
        {"99999999999999999999", "1", false},
        {"99999999999999999999", "100000000000000000000", true},
        {"4294967297", "2", false},  // no 32-bit wrap
        {"-99999999999999999999", "-99999999999999999998", true},
        // a text without a digit is unreadable: nothing is newer than it, and it is newer than nothing
        {"", "2", false},
        {"abc", "2", false},
        {"1", "", false},
        {"1", "v2", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNewerVersion(c.installed, c.offered), c.newer) << c.installed << " -> " << c.offered;
}

TEST(UpdateManifest, ReadsBothFieldsAsWritten) {
    const auto manifest = ParseManifest(
        "<?xml version=\"1.0\"?>\r\n<ZentroviaUpdate><Version>  12abc</Version>"
        "<UpdateFiles>http://h/<![CDATA[a.zip]]></UpdateFiles><Other/></ZentroviaUpdate>");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->version, "  12abc");
    EXPECT_EQ(manifest->archiveUrl, "http://h/a.zip");

    const auto otherRoot = ParseManifest("<Update><Version>3</Version></Update>");
    ASSERT_TRUE(otherRoot);
    EXPECT_EQ(otherRoot->version, "");
    EXPECT_FALSE(ParseManifest("<ZentroviaUpdate><Version>"));
    EXPECT_FALSE(ParseManifest(""));
}

// The depth a manifest can reach within its size limit is read without recursion; past the limit the
// bytes are not even parsed.
TEST(UpdateManifest, ReadsTheDeepestManifestThatFitsAndRefusesLongerOnes) {
    const auto nested = [](std::size_t depth) {
        std::string text = "<ZentroviaUpdate><Version>";
        for (std::size_t i = 0; i < depth; ++i) text += "<a>";
        text += "7";
        for (std::size_t i = 0; i < depth; ++i) text += "</a>";
        return text + "</Version></ZentroviaUpdate>";
    };
    const std::size_t deepest = (kMaxManifestBytes - nested(0).size()) / 7;
    const auto deep = ParseManifest(nested(deepest));
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->version, "7");
    EXPECT_FALSE(ParseManifest(nested(1000000)));
}

TEST(EntryName, EveryAliasOfAFileHasOneSpelling) {
    const std::pair<const char*, const char*> cases[] = {
        {"lib.so", "lib.so"},        {"./lib.so", "lib.so"}, {"a//b", "a/b"},      {"A/./b", "A/b"},
        {"Sub\\b.txt", "Sub/b.txt"}, {"Sub/", "Sub"},        {"a/./b/.//", "a/b"},
    };
    for (const auto& [name, canonical] : cases) EXPECT_EQ(CanonicalEntryName(name), canonical) << name;
    for (const char* refused : {"", ".", "./", "../x", "a/../b", "/abs", "\\abs", "C:\\x.dll", "c:x"})
        EXPECT_FALSE(CanonicalEntryName(refused)) << refused;
    EXPECT_FALSE(CanonicalEntryName(std::string("a\0b", 3)));
    EXPECT_FALSE(CanonicalEntryName(std::string(260, 'n')));
}

}  // namespace
