/*
 * Tests the version check: how a published version text becomes a number, when it counts as newer
 * than the running version, what address the query goes to, and how Check_Version behaves against
 * a local HTTP server that answers with a set body, answers late, or cannot be reached. The tests
 * that change the service host, the model code or the time-out put them back through HostGuard.
 */
#include "shell/USoftOptions.h"

#include "shell/Globals.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>


// The part after the point must be exactly three digits ("VER. 1.2" gives -1, "VER. 1.205" gives
// 1205); spaces around the number and a missing "VER." prefix are accepted.
TEST(VersionCheck, VersionTextsAsNumbers) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"VER. 1.205", 1205}, {"1.113", 1113},  {"VER.  1.114 ", 1114}, {"VER. 1.2", -1},
        {"VER. x.113", -1},   {"VER. 1a113", 1113},  // the point is skipped unchecked
        {"", -1},             {"garbage", -1},  {"VER. 1.11y", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Conv_Version(S(c.text)), c.value) << c.text;
}

// Only a strictly greater number is newer; equal, lower, empty or unreadable texts all give false,
// and spaces and a trailing line ending around the text do not matter.
TEST(VersionCheck, OnlyAHigherPublishedVersionIsNewer) {
    EXPECT_TRUE(Is_Newer_Version(u"VER. 1.114", u"1.113"));
    EXPECT_TRUE(Is_Newer_Version(u"  VER. 2.000\r\n", u"1.113"));
    EXPECT_FALSE(Is_Newer_Version(u"VER. 1.113", u"1.113"));
    EXPECT_FALSE(Is_Newer_Version(u"VER. 1.112", u"1.113"));
    EXPECT_FALSE(Is_Newer_Version(u"ver. 0.000", u"1.113"));
    EXPECT_FALSE(Is_Newer_Version(u"", u"1.113"));
    EXPECT_FALSE(Is_Newer_Version(u"<html>Not found</html>", u"1.113"));
}

TEST(VersionCheck, QueryAddressNamesTheCode) {
    EXPECT_EQ(Version_Query_URL(u"127.0.0.1:8080", u"CV52825"),
              u"http://127.0.0.1:8080/home/download/GetversionSW.asp?nomesw=CV52825");
}


namespace {

// Saves the three globals the tests change when made and writes them back when destroyed, so a
// case that fails halfway cannot leave later tests pointing at a closed local server.
struct HostGuard {
    String host = Version_Service_Host;
    int model = Model_Code;
    int timeout = Version_Query_Timeout_Ms;
    ~HostGuard() {
        Version_Service_Host = host;
        Model_Code = model;
        Version_Query_Timeout_Ms = timeout;
    }
};

}  // namespace

// Each case starts a fresh server that answers with its body, then checks both the result and that
// the request line asked for the model's code over HTTP/1.0.
TEST(VersionCheck, AsksTheServiceForTheModelsCodeAndCompares) {
    HostGuard guard;
    const struct {
        int model;
        const char* body;
        bool newer;
        const char* code;
    } cases[] = {
        {0, "VER. 1.114", true, "CV52829"},   {0, "VER. 1.113", false, "CV52829"},
        {0, "garbage", false, "CV52829"},     {4, "VER. 1.900", true, "CV52825"},
        {2004, "VER. 1.114", true, "CV52829"},  // model 0's code, compared with 1.113
        {4, "ver. 0.000", false, "CV52825"},
    };
    for (const auto& c : cases) {
        LoopbackHttpServer server(c.body);
        Version_Service_Host = server.Host();
        Model_Code = c.model;
        EXPECT_EQ(Check_Version(), c.newer) << c.model << " " << c.body;
        EXPECT_NE(server.request.find(std::string("GET /home/download/GetversionSW.asp?nomesw=") + c.code + " HTTP/1.0"),
                  std::string::npos)
            << server.request;
    }
}

// The service tells of a newer version only long after the time-out: the
// check ends without it, as without an answer.
TEST(VersionCheck, NoAnswerWithinTheTimeOutIsNoNewerVersion) {
    HostGuard guard;
    Model_Code = 0;
    {
        TLateAnswer late;
        LoopbackHttpServer slow("VER. 9.999", false, &late);
        Version_Service_Host = slow.Host();
        Version_Query_Timeout_Ms = 300;
        EXPECT_FALSE(Check_Version());
        // Opened only after the check has returned, so the answer cannot have arrived within the
        // 300 ms time-out.
        late.Open();
        // The query went out and its answer was waited for, not refused.
        ASSERT_EQ(slow.requests.load(), 1);
        EXPECT_NE(slow.request.find("GET /home/download/GetversionSW.asp?nomesw="), std::string::npos)
            << slow.request;
    }
    // Nothing is expected to listen on port 1 of the loopback address, so the connection is
    // refused at once instead of timing out.
    Version_Service_Host = u"127.0.0.1:1";  // refused
    EXPECT_FALSE(Check_Version());
}
