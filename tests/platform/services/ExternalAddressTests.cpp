#include <gtest/gtest.h>

#include "platform/services/ExternalAddress.h"

namespace tk {
namespace {

TEST(ExternalAddress, AcceptsHttpsAndTheTwoStoreSchemes) {
    const char* accepted[] = {
        "https://example.com/tanker-run/store",
        "https://example.com",
        "HTTPS://Example.COM/Path",
        "https://example.com:8443/a/b?id=1&lang=en#top",
        "https://example.com/a%20b%2Fc",
        "https://example.com/@maker/apps",
        "https://sub.example-site.org/x_y~z.html?q=a+b,c",
        "market://details?id=com.example.tankerrun",
        "market://dev?id=1234567890",
        "itms-apps://apps.apple.com/app/id123456789",
        "ITMS-APPS://apps.apple.com/app/id1",
    };
    for (const char* address : accepted) {
        std::string reason;
        EXPECT_TRUE(IsAllowedExternalAddress(address, &reason)) << address << ": " << reason;
    }
}

TEST(ExternalAddress, RefusesEverythingElseAndSaysWhy) {
    struct Case {
        std::string address;
        std::string reason; // part of the reason given
    };
    const Case refused[] = {
        {"", "empty"},
        {"http://example.com/store", "the scheme 'http:' is not allowed"},
        {"HTTP://example.com", "the scheme 'HTTP:' is not allowed"},
        {"file:///etc/passwd", "the scheme 'file:' is not allowed"},
        {"javascript:alert(1)", "the scheme 'javascript:' is not allowed"},
        {"data:text/html,<b>hi</b>", "the scheme 'data:' is not allowed"},
        {"intent://details#Intent;end", "the scheme 'intent:' is not allowed"},
        {"ftp://example.com/file", "the scheme 'ftp:' is not allowed"},
        {"https:example.com", "expected '//' after 'https:'"},
        {"market:details?id=x", "expected '//' after 'market:'"},
        {"example.com/store", "not an absolute address"},
        {"/usr/bin/xcalc", "not an absolute address"},
        {"../store.html", "not an absolute address"},
        {"-https://example.com", "not an absolute address"},
        {" https://example.com", "not an absolute address"},
        {"https://", "no host"},
        {"https:///path", "no host"},
        {"https://user:secret@example.com/", "user name"},
        {"https://example.com@evil.example/", "user name"},
        {"https://.example.com/", "must start with a letter or digit"},
        {"https://exa_mple.com/", "'_' at byte 11 is not allowed in a host name"},
        {"https://example.com:/", "port"},
        {"https://example.com:123456/", "port"},
        {"https://example.com/a b", "a space at byte 21"},
        {"https://example.com/;rm -rf ~", "';' at byte 20"},
        {"https://example.com/$(reboot)", "'$' at byte 20"},
        {"https://example.com/`id`", "'`' at byte 20"},
        {"https://example.com/a|mail", "'|' at byte 21"},
        {"https://example.com/a>out", "'>' at byte 21"},
        {"https://example.com/a<in", "'<' at byte 21"},
        {"https://example.com/\"quoted\"", "'\"' at byte 20"},
        {"https://example.com/it's", "''' at byte 22"},
        {"https://example.com/a\\b", "'\\' at byte 21"},
        {"https://example.com/a\nb", "\\x0a at byte 21"},
        {"https://example.com/\tx", "\\x09 at byte 20"},
        {std::string("https://example.com/a\0b", 23), "\\x00 at byte 21"},
        {"https://example.com/caf\xc3\xa9", "\\xc3 at byte 23"},
        {"https://example.com$(id)", "'$' at byte 19 is not allowed in a host name"},
        {"https://example.com/%zz", "'%' at byte 20 is not followed by two hex digits"},
        {"https://example.com/%4", "'%' at byte 20"},
        {"https://example.com/" + std::string(2100, 'a'), "longer than 2048 bytes"},
    };
    for (const Case& c : refused) {
        std::string reason;
        EXPECT_FALSE(IsAllowedExternalAddress(c.address, &reason)) << QuoteAddressForLog(c.address);
        EXPECT_NE(reason.find(c.reason), std::string::npos)
            << QuoteAddressForLog(c.address) << " gave \"" << reason << "\", expected \"" << c.reason << "\"";
    }
}

TEST(ExternalAddress, LongestAcceptedAddressIsTheLimit) {
    std::string base = "https://example.com/";
    EXPECT_TRUE(IsAllowedExternalAddress(base + std::string(kMaxAddressLength - base.size(), 'a')));
    EXPECT_FALSE(IsAllowedExternalAddress(base + std::string(kMaxAddressLength - base.size() + 1, 'a')));
}

TEST(ExternalAddress, LogQuotingEscapesControlBytesAndCutsLongAddresses) {
    EXPECT_EQ(QuoteAddressForLog("https://a.b/x"), "'https://a.b/x'");
    EXPECT_EQ(QuoteAddressForLog("a\nb\\c\xff"), "'a\\x0ab\\x5cc\\xff'");
    std::string shown = QuoteAddressForLog(std::string(500, 'a'));
    EXPECT_EQ(shown, "'" + std::string(200, 'a') + "...'");
}

} // namespace
} // namespace tk
