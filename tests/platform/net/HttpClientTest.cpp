/*
 * Drives an HTTP client against a local test server and checks how each kind of ending shows up in
 * the request's result, failure kind, status, error text and body. A request starts in progress
 * and moves on as the client is pumped, either until done or frame by frame through OnFrameStart;
 * refused addresses and aborts finish without pumping. The fixture tests share a server and a
 * client per test, while the lifetime tests build their own so that they control which object goes
 * first. The server is created before the client in both, so it is still there when the client
 * shuts down.
 */
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "support/TestWorld.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TestHttpServer.h"

namespace platform {
namespace {

using tavrel_test::TestHttpServer;

constexpr double kPumpLimit = 20.0;  // safety net only; a passing test ends long before

// Writes into the system's temporary directory, overwriting a file of the same name, and returns
// the full path. Callers remove the file at their end; a failed ASSERT returns earlier and leaves
// it behind, which the next run overwrites.
std::string TempFile(const std::string& name, const std::string& content) {
    const auto path = std::filesystem::temp_directory_path() / ("tavrel_http_" + name);
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
}

class HttpClientTest : public ::testing::Test {
protected:
    // Declared before the client so that it is destroyed after it, when no transfer can still be
    // using it.
    TestHttpServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, TextGetSucceedsWithStatusAndBody) {
    server.ServeText("/hello.txt", "hello world");
    auto request = client.Get(server.Url("/hello.txt"));
    // Nothing has been pumped yet, so even a fast local answer can't have been taken in.
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(request->Result(), HttpResult::InProgress);
    ASSERT_TRUE(client.PumpUntilDone(*request, kPumpLimit));
    EXPECT_EQ(request->Result(), HttpResult::Success);
    EXPECT_EQ(request->StatusCode(), 200);
    EXPECT_EQ(request->Text(), "hello world");
    EXPECT_TRUE(request->Error().empty());
    EXPECT_EQ(request->Failure(), HttpFailure::None);
    // Exact comparison is intended: a finished transfer reports 1 itself, not a fraction close to
    // it.
    EXPECT_EQ(request->Progress(), 1.0f);
    EXPECT_EQ(client.ActiveCount(), 0u);
    // One hit shows that the request was sent once, without a repeat.
    EXPECT_EQ(server.Hits("/hello.txt"), 1);
}

TEST_F(HttpClientTest, BytesComeBackExactlyIncludingZeroBytesAndMarks) {
    // The explicit length keeps the zero byte at index 3 from ending the string. The first three
    // bytes are the UTF-8 byte-order mark, which the two body kinds treat differently.
    const std::string payload("\xEF\xBB\xBF\x00\x01\xFFpng", 8);
    const std::string path = TempFile("bytes.bin", payload);
    server.ServeFile("/pic.png", path, "image/png");
    auto bytes = client.Get(server.Url("/pic.png"), {HttpBodyKind::Bytes});
    auto text = client.Get(server.Url("/pic.png"), {HttpBodyKind::Text});
    ASSERT_TRUE(client.PumpUntilDone(*bytes, kPumpLimit));
    ASSERT_TRUE(client.PumpUntilDone(*text, kPumpLimit));
    ASSERT_EQ(bytes->Result(), HttpResult::Success);
    ASSERT_EQ(bytes->Bytes().size(), payload.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->Bytes().data()), bytes->Bytes().size()), payload);
    // A request for bytes keeps the mark even when it is read as text.
    EXPECT_EQ(bytes->Text(), payload);
    // Text mode drops only the byte-order mark.
    EXPECT_EQ(text->Text(), payload.substr(3));
    // The mark is dropped from the text alone: the raw body still has 8 bytes while the text has
    // 5.
    EXPECT_EQ(text->Bytes().size(), payload.size());
    std::filesystem::remove(path);
}

TEST_F(HttpClientTest, ErrorStatusIsProtocolErrorWithStatusAndBody) {
    server.FailWith("/gone", 404, "no such file");
    // Served without a body text, so this request is judged by its status alone.
    server.FailWith("/broken", 503);
    auto missing = client.Get(server.Url("/gone"));
    auto broken = client.Get(server.Url("/broken"));
    ASSERT_TRUE(client.PumpUntilDone(*missing, kPumpLimit));
    ASSERT_TRUE(client.PumpUntilDone(*broken, kPumpLimit));
    // An error status is still a complete answer, so the status and the body stay readable, unlike
    // after a connection error.
    EXPECT_EQ(missing->Result(), HttpResult::ProtocolError);
    EXPECT_EQ(missing->StatusCode(), 404);
    EXPECT_EQ(missing->Error(), "HTTP 404");
    EXPECT_EQ(missing->Text(), "no such file");
    EXPECT_EQ(missing->Failure(), HttpFailure::HttpStatus);
    EXPECT_EQ(broken->Result(), HttpResult::ProtocolError);
    EXPECT_EQ(broken->StatusCode(), 503);
}

TEST_F(HttpClientTest, RefusedPortIsConnectionError) {
    // The port is checked before use, because a failed lookup would make the address malformed and
    // test something else.
    const int port = TestHttpServer::UnusedPort();
    ASSERT_GT(port, 0);
    auto request = client.Get("http://127.0.0.1:" + std::to_string(port) + "/x");
    ASSERT_TRUE(client.PumpUntilDone(*request, kPumpLimit));
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    // No answer arrived, so there is no status to report and 0 stands in its place.
    EXPECT_EQ(request->StatusCode(), 0);
    EXPECT_FALSE(request->Error().empty());
    EXPECT_EQ(request->Failure(), HttpFailure::Refused);
    EXPECT_TRUE(request->Bytes().empty());
}

TEST_F(HttpClientTest, AnswerSlowerThanTheTotalTimeoutIsConnectionError) {
    HttpSettings settings;
    // The limit covers the whole request and is set before Get. It is far below the server's delay
    // and also far below kPumpLimit, so the request ends by its own timeout and not by the pump
    // giving up.
    settings.totalTimeoutSeconds = 0.2;
    client.SetSettings(settings);
    server.ServeSlowly("/slow", "late", 5000);
    auto request = client.Get(server.Url("/slow"));
    ASSERT_TRUE(client.PumpUntilDone(*request, kPumpLimit));
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    // Leaving out the first letter accepts both "Timed out" and "timed out".
    EXPECT_NE(request->Error().find("imed out"), std::string::npos) << request->Error();
    EXPECT_EQ(request->Failure(), HttpFailure::Timeout);
    EXPECT_TRUE(request->Text().empty());
}

TEST_F(HttpClientTest, BodyCutShortIsConnectionErrorAndKeepsNothing) {
    // Sends 9 bytes but announces 1000, so the connection ends with 991 bytes owed.
    server.CutShort("/cut", "only part", 1000);
    auto request = client.Get(server.Url("/cut"));
    ASSERT_TRUE(client.PumpUntilDone(*request, kPumpLimit));
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    EXPECT_EQ(request->Failure(), HttpFailure::Connection);
    // The part that did arrive is dropped, so a caller can't mistake it for a whole body.
    EXPECT_TRUE(request->Text().empty());
}

TEST_F(HttpClientTest, BodyAboveTheSizeLimitIsProtocolError) {
    HttpSettings settings;
    // The limit is inclusive: 16 bytes pass and 17 fail. Testing both sides catches an off-by-one
    // in the comparison.
    settings.maxBodyBytes = 16;
    client.SetSettings(settings);
    server.ServeText("/big", std::string(17, 'x'));
    server.ServeText("/fits", std::string(16, 'y'));
    auto big = client.Get(server.Url("/big"));
    auto fits = client.Get(server.Url("/fits"));
    ASSERT_TRUE(client.PumpUntilDone(*big, kPumpLimit));
    ASSERT_TRUE(client.PumpUntilDone(*fits, kPumpLimit));
    EXPECT_EQ(big->Result(), HttpResult::ProtocolError);
    EXPECT_EQ(big->Failure(), HttpFailure::TooLarge);
    // An oversized body isn't handed over in part.
    EXPECT_TRUE(big->Bytes().empty());
    EXPECT_EQ(fits->Result(), HttpResult::Success);
    EXPECT_EQ(fits->Text(), std::string(16, 'y'));
}

TEST_F(HttpClientTest, FileAddressesReadPresentFilesAndFailOnMissingOnes) {
    const std::string path = TempFile("ids.json", "{\"Android\":[]}");
    auto present = client.Get("file://" + path);
    auto missing = client.Get("file://" + path + ".missing");
    ASSERT_TRUE(client.PumpUntilDone(*present, kPumpLimit));
    ASSERT_TRUE(client.PumpUntilDone(*missing, kPumpLimit));
    EXPECT_EQ(present->Result(), HttpResult::Success);
    // Reading a file involves no HTTP status, so 0 goes together with success here. Code that
    // tests for 200 alone would treat this as a failure.
    EXPECT_EQ(present->StatusCode(), 0);
    EXPECT_EQ(present->Text(), "{\"Android\":[]}");
    EXPECT_EQ(missing->Result(), HttpResult::ConnectionError);
    EXPECT_FALSE(missing->Error().empty());
    std::filesystem::remove(path);
}

TEST_F(HttpClientTest, DisallowedOrMalformedAddressesFinishAtOnceWithoutSending) {
    // The last address names the live server's port, so a connection would be possible; it has to
    // be refused for its scheme. The upper-case FTP entry shows that changing the case doesn't get
    // round the check.
    const std::vector<std::string> urls = {"ftp://127.0.0.1/x", "gopher://127.0.0.1/", "FTP://host/file",
                                           "not an address", "",
                                           "dict://127.0.0.1:" + std::to_string(server.Port()) + "/"};
    for (const std::string& url : urls) {
        auto request = client.Get(url);
        // No pumping comes before this check: the request must come back from Get already
        // finished, with an error text for the caller.
        EXPECT_TRUE(request->IsDone()) << url;
        EXPECT_EQ(request->Result(), HttpResult::ConnectionError) << url;
        EXPECT_FALSE(request->Error().empty()) << url;
    }
    EXPECT_EQ(client.ActiveCount(), 0u);
}

TEST_F(HttpClientTest, SchemeNamesAreCaseInsensitive) {
    server.ServeText("/a", "ok");
    // The address is built by hand because the test needs the scheme in upper case.
    auto request = client.Get("HTTP://127.0.0.1:" + std::to_string(server.Port()) + "/a");
    ASSERT_TRUE(client.PumpUntilDone(*request, kPumpLimit));
    EXPECT_EQ(request->Result(), HttpResult::Success);
}

TEST_F(HttpClientTest, RedirectsStayOnTheirScheme) {
    // The file exists and is readable, so a client that followed the redirect would succeed and
    // show its content.
    const std::string path = TempFile("secret.txt", "secret");
    server.ServeText("/target", "moved here");
    server.RedirectTo("/same", server.Url("/target"));
    server.RedirectTo("/to-file", "file://" + path);
    auto same = client.Get(server.Url("/same"));
    auto toFile = client.Get(server.Url("/to-file"));
    ASSERT_TRUE(client.PumpUntilDone(*same, kPumpLimit));
    ASSERT_TRUE(client.PumpUntilDone(*toFile, kPumpLimit));
    EXPECT_EQ(same->Result(), HttpResult::Success);
    EXPECT_EQ(same->Text(), "moved here");
    EXPECT_EQ(toFile->Result(), HttpResult::ConnectionError);
    // Checked apart from the result, since a failed request could still expose a body it had read.
    EXPECT_EQ(toFile->Text().find("secret"), std::string::npos);
    std::filesystem::remove(path);
}

TEST_F(HttpClientTest, AbortEndsTheRequestAndReleasesIt) {
    server.ServeSlowly("/slow", "late", 5000);
    auto request = client.Get(server.Url("/slow"));
    // A few frames get the transfer under way, so the abort hits a running request and not one
    // that is merely queued.
    for (int i = 0; i < 5; ++i) client.OnFrameStart(0.016f);
    ASSERT_FALSE(request->IsDone());
    ASSERT_EQ(client.ActiveCount(), 1u);
    request->Abort();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    EXPECT_EQ(request->Error(), "Request aborted");
    // The client's count drops within Abort itself, before the next frame.
    EXPECT_EQ(client.ActiveCount(), 0u);
    request->Abort();  // a second abort changes nothing
    EXPECT_EQ(request->Error(), "Request aborted");
    // A later frame must not bring the aborted request back or overwrite its result.
    client.OnFrameStart(0.016f);
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
}

TEST_F(HttpClientTest, DroppingTheLastOwnerInFlightReleasesTheTransfer) {
    server.ServeSlowly("/slow", "late", 5000);
    server.ServeText("/after", "still works");
    {
        // The inner scope makes this the last owner, so leaving the block drops the request while
        // its transfer is running.
        auto request = client.Get(server.Url("/slow"));
        for (int i = 0; i < 5; ++i) client.OnFrameStart(0.016f);
        ASSERT_EQ(client.ActiveCount(), 1u);
    }
    EXPECT_EQ(client.ActiveCount(), 0u);
    // Frames after the drop show that the client no longer touches the destroyed request, and the
    // next request shows that it is still usable.
    for (int i = 0; i < 5; ++i) client.OnFrameStart(0.016f);
    auto next = client.Get(server.Url("/after"));
    ASSERT_TRUE(client.PumpUntilDone(*next, kPumpLimit));
    EXPECT_EQ(next->Text(), "still works");
}

TEST(HttpClientLifetime, DestroyingTheClientEndsRequestsInFlight) {
    TestHttpServer server;
    server.ServeSlowly("/slow", "late", 5000);
    // Declared outside the block so that it outlives the client and can be examined afterwards.
    std::shared_ptr<HttpRequest> request;
    {
        HttpClient client;
        request = client.Get(server.Url("/slow"));
        for (int i = 0; i < 5; ++i) client.OnFrameStart(0.016f);
        ASSERT_FALSE(request->IsDone());
    }
    // Destroying the client must finish the request; otherwise an owner waiting for IsDone would
    // wait forever, as nothing is left to pump it.
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    EXPECT_EQ(request->Error(), "HTTP client shut down");
    // The client is gone by now, so aborting must not reach back into it.
    request->Abort();
}

TEST(HttpClientLifetime, StaticGetUsesTheCurrentEnginesClient) {
    TestHttpServer server;
    server.ServeText("/c", "current");
    testsupport::TestWorld world;
    // The engine's own client is fetched here because the static Get below sends through it, and
    // pumping a different client would not move that request forward.
    HttpClient& client = world.engine().Service<HttpClient>();
    EXPECT_EQ(&HttpClient::Current(), &client);
    auto request = HttpRequest::Get(server.Url("/c"));
    ASSERT_TRUE(client.PumpUntilDone(*request, kPumpLimit));
    EXPECT_EQ(request->Text(), "current");
}

TEST(HttpClientLifetime, StaticGetWithoutAClientEndsAtOnceNamingTheMissingService) {
    Engine bare;  // an engine nobody gave an HTTP client
    // With no client to send through, the caller still gets a request object, already finished,
    // and not a null pointer. The error names the service that has to be added to the engine.
    auto orphan = HttpRequest::Get("http://127.0.0.1/");
    EXPECT_TRUE(orphan->IsDone());
    EXPECT_EQ(orphan->Result(), HttpResult::ConnectionError);
    EXPECT_NE(orphan->Error().find("platform::HttpClient"), std::string::npos) << orphan->Error();
}

}  // namespace
}  // namespace platform
