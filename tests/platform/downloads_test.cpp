// Downloads against a loopback server in the test: what is fetched, what is refused (another
// scheme, a redirect to one, a body over the size limit, a server that never answers), and the
// decoding of the fetched pictures. The behaviour tests run twice: addressed as 127.0.0.1 the
// transfer is spoken directly, addressed as localhost it goes through the web library.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/host/ad_pictures.h"
#include "platform/host/loopback_server.h"
#include "platform/net/curl_library.h"
#include "platform/net/downloads.h"
#include "platform/net/loopback_fetch.h"
#include "platform/net/picture_decoder.h"

using namespace platform;

namespace {

class DownloadsTest : public ::testing::Test {
  protected:
    DownloadsTest() : server([this](const std::string& path) { return route(path); }) {}

    LoopbackServer::Response route(const std::string& path) {
        requested.push_back(path);
        LoopbackServer::Response r;
        if (path == "/pic.png") {
            r.body = encodePicture(drawAdPicture(1, 40, 30), PictureFormat::Png);
        } else if (path == "/big") {
            r.body.assign(64 * 1024, 'x');
        } else if (path == "/big-unsized") {
            r.body.assign(64 * 1024, 'x');
            r.sendLength = false;
        } else if (path == "/stall") {
            r.stall = true;
        } else if (path == "/to-file") {
            r.status = 302;
            r.location = "file:///etc/hostname";
        } else if (path == "/to-pic") {
            r.status = 302;
            r.location = server.url("/pic.png");
        } else if (path == "/dir/to-pic-relative") {
            r.status = 301;
            r.location = "../pic.png";
        } else if (path == "/to-web-library") {
            r.status = 307;
            r.location = "http://localhost:" + std::to_string(server.port()) + "/pic.png";
        } else if (path == "/loop") {
            r.status = 302;
            r.location = "/loop";
        } else if (auto it = raw.find(path); it != raw.end()) {
            r.raw = it->second;
        } else {
            r.status = 404;
        }
        return r;
    }

    /// Runs server and downloads until `d` finished; bounded, so a fault cannot hang the test.
    void pump(const DownloadPtr& d) {
        for (int i = 0; i < 2000 && !d->finished(); ++i) {
            server.poll();
            downloads.poll();
            downloads.waitForActivity(5);
        }
        ASSERT_TRUE(d->finished()) << d->url();
    }

    /// `path` on the test's server, under the host name the test runs with.
    std::string at(const std::string& path) const {
        return "http://" + host + ":" + std::to_string(server.port()) + path;
    }

    std::string host = "127.0.0.1";
    LogCapture logs;
    std::vector<std::string> requested;
    std::map<std::string, std::string> raw;  // path -> bytes a broken server sends
    LoopbackServer server;
    Downloads downloads;
};

/// The same behaviour whichever way the transfer goes.
class DownloadsBothWays : public DownloadsTest, public ::testing::WithParamInterface<const char*> {
  protected:
    DownloadsBothWays() { host = GetParam(); }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Direct, DownloadsBothWays, ::testing::Values("127.0.0.1"));
INSTANTIATE_TEST_SUITE_P(WebLibrary, DownloadsBothWays, ::testing::Values("localhost"));

TEST_P(DownloadsBothWays, FetchesAPictureThatDecodesToItsSize) {
    ASSERT_TRUE(server.listening());
    DownloadPtr d = downloads.get(at("/pic.png"));
    EXPECT_FALSE(d->finished());  // results come with a later poll, never inside the call
    pump(d);
    ASSERT_TRUE(d->ok()) << d->error();
    EXPECT_EQ(d->status(), 200);
    std::shared_ptr<Texture> t = decodePicture(d->bytes());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 40);
    EXPECT_EQ(t->height, 30);
    EXPECT_EQ(t->rgba.size(), 40u * 30u * 4u);
    EXPECT_EQ(downloads.active(), 0u);
}

// The desktop host's pictures come from its loopback server: fetching them loads no web library
// (and no TLS); the first address elsewhere does.
TEST_F(DownloadsTest, TheNetworkLibraryOpensWithTheFirstAddressBeyondLoopbackOnly) {
    if (CurlLibrary::asked()) GTEST_SKIP() << "an earlier test of this process opened it";
    {
        Engine engine{EngineOptions{}};
        for (int i = 0; i < 3; ++i)
            engine.step();
        engine.downloads().get("file:///etc/hostname");
    }
    downloads.poll();
    EXPECT_FALSE(downloads.get("x.png")->ok());
    DownloadPtr direct = downloads.get(at("/dir/to-pic-relative"));
    pump(direct);
    EXPECT_TRUE(direct->ok()) << direct->error();
    EXPECT_FALSE(CurlLibrary::loaded());
    host = "localhost";
    DownloadPtr d = downloads.get(at("/pic.png"));
    EXPECT_TRUE(CurlLibrary::loaded());
    pump(d);
    EXPECT_TRUE(d->ok()) << d->error();
}

TEST_P(DownloadsBothWays, OtherSchemesAreRefusedBeforeAnyTransfer) {
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x.png", "gopher://x/1",
                            "x.png", "", "httpx://127.0.0.1/a.png", "//127.0.0.1/a.png"}) {
        DownloadPtr d = downloads.get(url);
        EXPECT_TRUE(d->finished()) << url;
        EXPECT_FALSE(d->ok()) << url;
    }
    EXPECT_EQ(downloads.active(), 0u);
    EXPECT_TRUE(isWebAddress("HTTP://127.0.0.1/a.png"));
    EXPECT_TRUE(isWebAddress("https://example.org/a.jpg"));
}

TEST_P(DownloadsBothWays, RedirectsFollowOnlyToHttp) {
    DownloadPtr toFile = downloads.get(at("/to-file"));
    pump(toFile);
    EXPECT_FALSE(toFile->ok());
    EXPECT_TRUE(toFile->bytes().empty());

    // Absolute, relative (dot segments taken out), and from the loopback address to one that
    // only the web library reaches.
    for (const char* path : {"/to-pic", "/dir/to-pic-relative", "/to-web-library"}) {
        requested.clear();
        DownloadPtr toPicture = downloads.get(at(path));
        pump(toPicture);
        EXPECT_TRUE(toPicture->ok()) << path << ": " << toPicture->error();
        EXPECT_TRUE(decodePicture(toPicture->bytes())) << path;
        EXPECT_EQ(requested, (std::vector<std::string>{path, "/pic.png"}));
    }

    DownloadLimits two;
    two.maxRedirects = 2;
    requested.clear();
    DownloadPtr loop = downloads.get(at("/loop"), two);
    pump(loop);
    EXPECT_FALSE(loop->ok());
    EXPECT_EQ(requested.size(), 3u);  // the first ask and two redirects
}

TEST_P(DownloadsBothWays, TheQueryIsSentAndTheFragmentIsNot) {
    DownloadPtr d = downloads.get(at("/a/./b/../echo?x=1&y=%20#part"));
    pump(d);
    EXPECT_FALSE(d->ok());  // 404
    EXPECT_EQ(d->status(), 404);
    ASSERT_FALSE(requested.empty());
    EXPECT_EQ(requested.back(), "/a/echo?x=1&y=%20");
}

// Answers a server may get wrong, read directly: each ends failed or with the right body, never
// with more than the answer says.
TEST_F(DownloadsTest, BrokenAnswersFromALoopbackServerFailOrKeepOnlyTheirBody) {
    const std::string longHeader = "X-Padding: " + std::string(20000, 'a') + "\r\n";
    struct Case {
        const char* name;
        std::string answer;
        const char* body;  // null: the download fails
    };
    const std::vector<Case> cases = {
        {"whole", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc", "abc"},
        {"line feeds only", "HTTP/1.0 200 OK\nContent-Length: 3\n\nabc", "abc"},
        {"ends with the connection", "HTTP/1.0 200 OK\r\n\r\nabcdef", "abcdef"},
        {"more than its length", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nabc", "ab"},
        {"cut short", "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nabc", nullptr},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
         nullptr},
        {"two lengths", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd",
         nullptr},
        {"not HTTP", "hello\r\n\r\nabc", nullptr},
        {"interim only", "HTTP/1.1 100 Continue\r\n\r\n", nullptr},
        {"headers without end", "HTTP/1.0 200 OK\r\n" + longHeader + longHeader, nullptr},
        {"head cut short", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n", nullptr},
    };
    for (const Case& c : cases) {
        raw["/raw"] = c.answer;
        DownloadPtr d = downloads.get(server.url("/raw"));
        pump(d);
        if (c.body) {
            ASSERT_TRUE(d->ok()) << c.name << ": " << d->error();
            EXPECT_EQ(std::string(d->bytes().begin(), d->bytes().end()), c.body) << c.name;
        } else {
            EXPECT_FALSE(d->ok()) << c.name;
            EXPECT_TRUE(d->bytes().empty()) << c.name;
            EXPECT_FALSE(d->error().empty()) << c.name;
        }
    }
}

TEST(LoopbackAddress, OnlyPlainHttpToANumericLoopbackHostIsSpokenDirectly) {
    struct Case {
        const char* url;
        const char* target;   // null: not direct
        const char* refusal;  // for a direct address that may not be fetched
        int port;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/ad/1.png?x=2#top", "/ad/1.png?x=2", "", 8080},
        {"HTTP://127.0.0.1", "/", "", 80},
        {"http://127.1.2.3:9?q", "/?q", "", 9},
        {"http://127.0.0.1/caf\xc3\xa9.png", "/caf%C3%A9.png", "", 80},
        {"http://127.0.0.1/a/../../b/./c/", "/b/c/", "", 80},
        {"https://127.0.0.1/a.png", nullptr, "", 0},
        {"http://localhost/a.png", nullptr, "", 0},
        {"http://127.0.0.1.example.org/a.png", nullptr, "", 0},
        {"http://0177.0.0.1/a.png", nullptr, "", 0},
        {"http://127.0.0.256/a.png", nullptr, "", 0},
        {"http://128.0.0.1/a.png", nullptr, "", 0},
        {"http://10.0.0.1@127.0.0.1/a.png", nullptr, "an address with user info", 0},
        {"http://127.0.0.1:0/a.png", nullptr, "not a valid address", 0},
        {"http://127.0.0.1:65536/a.png", nullptr, "not a valid address", 0},
        {"http://127.0.0.1:8a/a.png", nullptr, "not a valid address", 0},
        {"http://127.0.0.1/a b.png", nullptr, "not a valid address", 0},
        {"http://127.0.0.1/a.png\r\nX-Evil: 1", nullptr, "not a valid address", 0},
    };
    for (const Case& c : cases) {
        std::string refusal = "stale";
        const std::optional<LoopbackAddress> a = loopbackAddress(c.url, refusal);
        EXPECT_EQ(refusal, c.refusal) << c.url;
        ASSERT_EQ(a.has_value(), c.target != nullptr) << c.url;
        if (!a) continue;
        EXPECT_EQ(a->target, c.target) << c.url;
        EXPECT_EQ(a->port, c.port) << c.url;
    }
    std::string refusal;
    const LoopbackAddress base = *loopbackAddress("http://127.0.0.1:5/ads/1/pic.png?v=1", refusal);
    EXPECT_EQ(resolveLocation(base, "2.png"), "http://127.0.0.1:5/ads/1/2.png");
    EXPECT_EQ(resolveLocation(base, "/x"), "http://127.0.0.1:5/x");
    EXPECT_EQ(resolveLocation(base, "?v=2"), "http://127.0.0.1:5/ads/1/pic.png?v=2");
    EXPECT_EQ(resolveLocation(base, "//example.org/a"), "http://example.org/a");
    EXPECT_EQ(resolveLocation(base, "file:///etc/hostname"), "file:///etc/hostname");
}

TEST_P(DownloadsBothWays, BodiesOverTheSizeLimitFailWithNothingKept) {
    DownloadLimits small;
    small.maxBytes = 1000;
    for (const char* path : {"/big", "/big-unsized"}) {
        DownloadPtr d = downloads.get(at(path), small);
        pump(d);
        EXPECT_FALSE(d->ok()) << path;
        EXPECT_EQ(d->error(), "over the size limit") << path;
        EXPECT_TRUE(d->bytes().empty()) << path;
    }
    DownloadLimits enough;
    enough.maxBytes = 64 * 1024;
    DownloadPtr d = downloads.get(at("/big"), enough);
    pump(d);
    EXPECT_TRUE(d->ok());
    EXPECT_EQ(d->bytes().size(), 64u * 1024u);
}

TEST_P(DownloadsBothWays, AServerThatNeverAnswersRunsIntoTheTimeLimit) {
    DownloadLimits quick;
    quick.timeoutMs = 150;
    DownloadPtr d = downloads.get(at("/stall"), quick);
    pump(d);
    EXPECT_FALSE(d->ok());
    EXPECT_FALSE(d->error().empty());
}

TEST_P(DownloadsBothWays, ErrorStatusesFail) {
    DownloadPtr d = downloads.get(at("/missing.png"));
    pump(d);
    EXPECT_FALSE(d->ok());
    EXPECT_TRUE(d->bytes().empty());
}

TEST_P(DownloadsBothWays, CancelledDownloadsEndFailed) {
    DownloadPtr d = downloads.get(at("/stall"));
    downloads.cancelAll();
    EXPECT_TRUE(d->finished());
    EXPECT_EQ(d->error(), "cancelled");
}

TEST(PictureDecoder, DecodesPngAndJpegOnly) {
    const Texture picture = drawAdPicture(3, 64, 48);
    for (PictureFormat f : {PictureFormat::Png, PictureFormat::Jpeg}) {
        const std::string bytes = encodePicture(picture, f);
        ASSERT_FALSE(bytes.empty());
        std::span<const std::uint8_t> span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                           bytes.size());
        const std::optional<PictureSize> header = readPictureHeader(span);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->format, f);
        EXPECT_EQ(header->width, 64);
        EXPECT_EQ(header->height, 48);
        std::shared_ptr<Texture> t = decodePicture(span);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->width, 64);
        EXPECT_EQ(t->height, 48);
        // Truncated data is refused, or (a JPEG decoder fills what is missing) keeps its size.
        std::string error;
        std::shared_ptr<Texture> cut = decodePicture(span.first(span.size() / 3), &error);
        if (cut) {
            EXPECT_EQ(cut->width * cut->height * 4, int(cut->rgba.size()));
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
    const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    const std::vector<std::uint8_t> bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0};
    std::string error;
    EXPECT_FALSE(decodePicture(gif, &error));
    EXPECT_EQ(error, "not a PNG or JPEG picture");
    EXPECT_FALSE(decodePicture(bmp));
    EXPECT_FALSE(decodePicture({}));
}

TEST(PictureDecoder, RefusesPicturesOverTheSizeLimitFromTheirHeader) {
    // A PNG signature and an IHDR announcing 5000 × 10 pixels; no pixel data follows.
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                     'I',  'H', 'D', 'R', 0,    0,    0x13, 0x88, 0, 0, 0, 10};
    const std::optional<PictureSize> header = readPictureHeader(png);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, 5000);
    std::string error;
    EXPECT_FALSE(decodePicture(png, &error));
    EXPECT_EQ(error, "picture too large");
    // A JPEG whose frame header says 8000 pixels high.
    std::vector<std::uint8_t> jpeg = {0xff, 0xd8, 0xff, 0xe0, 0, 4,  0, 0, 0xff, 0xc0, 0,
                                      11,   8,    0x1f, 0x40, 0, 16, 1, 1, 0x11, 0};
    const std::optional<PictureSize> jh = readPictureHeader(jpeg);
    ASSERT_TRUE(jh);
    EXPECT_EQ(jh->height, 8000);
    EXPECT_EQ(jh->width, 16);
    EXPECT_FALSE(decodePicture(jpeg, &error));
    EXPECT_EQ(error, "picture too large");
    // Each side within the limit, but too many pixels together: 4096 × 4096 would cost 64 MiB.
    std::vector<std::uint8_t> square = png;
    square[16] = 0, square[17] = 0, square[18] = 0x10, square[19] = 0;  // width 4096
    square[20] = 0, square[21] = 0, square[22] = 0x10, square[23] = 0;  // height 4096
    ASSERT_EQ(readPictureHeader(square)->width, 4096);
    EXPECT_FALSE(decodePicture(square, &error));
    EXPECT_EQ(error, "picture too large");
}

// A user name or password in an address is refused before any transfer, and never logged.
TEST_P(DownloadsBothWays, AddressesWithUserInfoAreRefusedAndTheirSecretsNeverLogged) {
    const std::string port = std::to_string(server.port());
    for (const std::string& url : {"http://user:secret@127.0.0.1:" + port + "/pic.png",
                                   "https://secret@127.0.0.1:" + port + "/pic.png",
                                   "http://a:secret@b@127.0.0.1:" + port + "/pic.png"}) {
        DownloadPtr d = downloads.get(url);
        EXPECT_EQ(d->state(), Download::State::Failed) << url;
        if (url.find("b@") == std::string::npos) {  // the parser refuses the doubled one
            EXPECT_EQ(d->error(), "an address with user info") << url;
        }
    }
    for (int i = 0; i < 20; ++i) {
        server.poll();
        downloads.poll();
    }
    EXPECT_TRUE(requested.empty());
    for (const LogLine& l : logs.lines())
        EXPECT_EQ(l.text.find("secret"), std::string::npos) << l.text;
    EXPECT_EQ(addressForLog("http://u:p@host:8/a.png?q=1"), "http://host:8/a.png?q=1");
    EXPECT_EQ(addressForLog("http://host/a@b.png"), "http://host/a@b.png");
}

// A flood of requests: a few transfers at a time, the rest wait their turn, and beyond the
// waiting room a request fails at once. Waiting downloads nobody holds any more never start.
TEST_P(DownloadsBothWays, AFloodOfRequestsRunsAFewAtATimeAndTheWaitingRoomIsBounded) {
    std::vector<DownloadPtr> kept;
    std::size_t refused = 0;
    for (std::size_t i = 0; i < Downloads::kMaxRunning + Downloads::kMaxWaiting + 10; ++i) {
        DownloadPtr d = downloads.get(at("/pic.png"));
        if (d->finished()) {
            ++refused;
            EXPECT_EQ(d->error(), "too many downloads waiting");
        } else if (i % 2 == 0) {
            kept.push_back(d);  // the odd ones are dropped at once, as by an ad that went away
        }
    }
    EXPECT_EQ(refused, 10u);
    std::size_t mostRunning = 0;
    for (int i = 0; i < 4000 && downloads.active() > 0; ++i) {
        server.poll();
        downloads.poll();
        mostRunning = std::max(mostRunning, downloads.running());
        downloads.waitForActivity(2);
    }
    EXPECT_EQ(downloads.active(), 0u);
    EXPECT_LE(mostRunning, Downloads::kMaxRunning);
    for (const DownloadPtr& d : kept) {
        EXPECT_TRUE(d->ok()) << d->error();
        EXPECT_TRUE(decodePicture(d->bytes()));
    }
    // The first kMaxRunning started before anyone could drop them; of the waiting ones, only
    // those still held were fetched.
    EXPECT_EQ(requested.size(),
              Downloads::kMaxRunning + (kept.size() - Downloads::kMaxRunning / 2));
}
