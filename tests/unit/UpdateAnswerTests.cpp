#include <gtest/gtest.h>

#include "storage/UpdateCheck.h"

using zb::updates::Release;

TEST (UpdateVersions, CompareByTheNumbersOfTheirParts)
{
    struct Case { const char* a; const char* b; int expected; };
    const Case cases[] = {
        { "1.0.1", "1.0.0", 1 },   { "1.0", "1.0.0", 0 },      { " 1.2 ", "1.10", -1 },  { "", "", 0 },
        { "1.x", "1.0", 0 },       { "1.10", "1.9", 1 },       { "2", "1.9.9", 1 },       { "1.9.9", "2", -1 },
        { "1.2rc", "1.2", 0 },     { "1..2", "1.0.2", 0 },     { "007.1", "7.1", 0 },     { "1.0.0", "", 1 },
        { "99999999999999999999.0", "99999999999999999998.9", 1 },  // beyond any integer type
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (zb::updates::compareVersions (c.a, c.b), c.expected) << "'" << c.a << "' vs '" << c.b << "'";
        EXPECT_EQ (zb::updates::compareVersions (c.b, c.a), -c.expected) << "'" << c.b << "' vs '" << c.a << "'";
    }
}

TEST (UpdateVersions, SanitisingKeepsOnlyPlainVersionsAndSecureLinks)
{
    const juce::String longLink = "https://quaverline.com/" + juce::String::repeatedString ("a", 478);   // 501 characters
    struct Case { const char* what; juce::String text; bool keptAsVersion; bool keptAsLink; };
    const Case cases[] = {
        { "plain version", "1.0.1", true, false },
        { "pre-release", "1.0.0-beta", false, false },
        { "no dot", "100", false, false },
        { "21 characters", "1.0000000000000000000", false, false },
        { "20 characters", "1.000000000000000000", true, false },
        { "secure link", "https://quaverline.com/zumbrel", false, true },
        { "scheme in capitals", "HTTPS://quaverline.com/zumbrel", false, true },
        { "plain web scheme", "http://quaverline.com/zumbrel", false, false },
        { "space", "https://quaverline.com/a b", false, false },
        { "angle bracket", "https://quaverline.com/<script>", false, false },
        { "quote", "https://quaverline.com/\"x", false, false },
        { "tab", "https://quaverline.com/\tx", false, false },
        { "control character", "https://quaverline.com/\x01x", false, false },
        { "500 characters", longLink.dropLastCharacters (1), false, true },
        { "501 characters", longLink, false, false },
        { "other scheme", "javascript:alert(1)", false, false },
    };
    for (const auto& c : cases)
    {
        const auto r = zb::updates::checked ({ c.text, c.text, c.text, c.text });
        EXPECT_EQ (r.version, c.keptAsVersion ? c.text : juce::String()) << c.what;
        for (const auto* link : { &r.page, &r.mac, &r.windows })
            EXPECT_EQ (*link, c.keptAsLink ? c.text : juce::String()) << c.what;
    }

    // Each text is trimmed and judged on its own.
    const auto mixed = zb::updates::checked ({ " 1.2.0\n", " https://q.com/p ", "http://q.com/m", "https://q.com/w" });
    EXPECT_EQ (mixed, (Release { "1.2.0", "https://q.com/p", "", "https://q.com/w" }));
}

TEST (UpdateAnswers, OnlyAJsonObjectFromAGoodStatusIsAnAnswer)
{
    const std::string good = R"({"zumbrel":{"version":"1.0.1","page":"https://q.com/p","mac":"https://q.com/m","windows":"https://q.com/w"}})";
    struct Case { const char* what; int status; std::string body; bool ok; Release release; };
    const Case cases[] = {
        { "good", 200, good, true, { "1.0.1", "https://q.com/p", "https://q.com/m", "https://q.com/w" } },
        { "other products only", 200, R"({"other":{"version":"9.0"}})", true, {} },
        { "product not an object", 200, R"({"zumbrel":"1.0.1"})", true, {} },
        { "fields missing", 200, R"({"zumbrel":{"version":"1.2"}})", true, { "1.2", "", "", "" } },
        { "version as a number", 200, R"({"zumbrel":{"version":1.5}})", true, { "1.5", "", "", "" } },
        { "version as a list", 200, R"({"zumbrel":{"version":["1.5"]}})", true, {} },
        { "server error", 500, good, false, {} },
        { "no status", 0, good, false, {} },
        { "list at the root", 200, "[1, 2]", false, {} },
        { "null", 200, "null", false, {} },
        { "HTML page", 200, "<html><body>Sign in to the network</body></html>", false, {} },
        { "cut off", 200, good.substr (0, good.size() / 2), false, {} },
        { "zero byte", 200, std::string (R"({"zumbrel":{"version":"1.0.1"}})") + '\0', false, {} },
        { "invalid UTF-8", 200, "{\"zumbrel\":{\"version\":\"1.0.1\xc3\"}}", false, {} },
        { "deeply nested", 200, std::string (100000, '[') + std::string (100000, ']'), false, {} },
        { "brackets inside a string", 200, R"({"note":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["})", true, {} },
        { "integer beyond 64 bits", 200, R"({"n":1111111111111111111111,"zumbrel":{"version":"1.0.1"}})", false, {} },
        { "exponent beyond 32 bits", 200, R"({"n":1e-1111111111,"zumbrel":{"version":"1.0.1"}})", false, {} },
        { "9-digit exponent", 200, R"({"n":1.5E+111111111,"zumbrel":{"version":"1.0.1"}})", true, { "1.0.1", "", "", "" } },
        { "18-digit integer", 200, R"({"n":111111111111111111,"zumbrel":{"version":"1.0.1"}})", true, { "1.0.1", "", "", "" } },
        { "long digits inside a string", 200, R"({"zumbrel":{"version":"1.0000000000000000001"}})", true, {} },
        { "too long", 200, "{\"pad\":\"" + std::string (70000, 'x') + "\"}", false, {} },
    };
    for (const auto& c : cases)
    {
        const auto answer = zb::updates::parseAnswer (c.status, c.body);
        EXPECT_EQ (answer.ok, c.ok) << c.what;
        EXPECT_EQ (answer.release, c.release) << c.what;
    }
}

TEST (UpdateAnswers, OnlySecureServersOrThisComputerMayReplaceTheMakers)
{
    struct Case { const char* address; bool acceptable; };
    const Case cases[] = {
        { "https://updates.example.org", true }, { "http://127.0.0.1:8080", true }, { "http://localhost:1234/base", true },
        { "http://127.0.0.1", true },            { "http://example.org", false },   { "http://127.0.0.1.example.org", false },
        { "ftp://127.0.0.1", false },            { "", false },                     { "https://a b", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (zb::updates::isAcceptableServer (c.address), c.acceptable) << c.address;
}

TEST (UpdateRedirects, OnlyToTheSameSchemeHostAndPort)
{
    const juce::String service = "https://quaverline.com";
    const juce::String asked = "https://quaverline.com/wp-json/qvl/v1/latest";
    struct Case { const char* location; const char* followed; };   // "" : not followed
    const Case cases[] = {
        { "https://quaverline.com/wp-json/qvl/v2/latest", "https://quaverline.com/wp-json/qvl/v2/latest" },
        { "/v2/latest", "https://quaverline.com/v2/latest" },
        { "latest?moved=1", "https://quaverline.com/wp-json/qvl/v1/latest?moved=1" },
        { "  HTTPS://QuaverLine.com:443/x  ", "HTTPS://QuaverLine.com:443/x" },
        { "//quaverline.com/x", "https://quaverline.com/x" },
        { "http://quaverline.com/wp-json/qvl/v1/latest", "" },   // down to plain http
        { "https://evil.example/latest", "" },
        { "//evil.example/latest", "" },
        { "https://quaverline.com.evil.example/", "" },
        { "https://quaverline.com:8443/latest", "" },
        { "https://quaverline.com@evil.example/", "" },
        { "https://evil.example\\@quaverline.com/", "" },
        { "https://quaverline.com:443@evil.example/", "" },
        { "https://quaverline.com/a b", "" },
        { "ftp://quaverline.com/latest", "" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (zb::updates::redirectTarget (asked, c.location, service), c.followed) << c.location;

    // The test override on this computer keeps to its own plain address.
    EXPECT_EQ (zb::updates::redirectTarget ("http://127.0.0.1:8080/a/b", "/c", "http://127.0.0.1:8080"), "http://127.0.0.1:8080/c");
    EXPECT_EQ (zb::updates::redirectTarget ("http://127.0.0.1:8080/a/b", "http://127.0.0.1:8081/c", "http://127.0.0.1:8080"), "");
}
