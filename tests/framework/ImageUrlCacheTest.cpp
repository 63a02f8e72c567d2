/*
 * Checks ImageCacheFileName, which turns an address into a file path under a prefix, IsImageUrl,
 * and FetchImageToCache, which downloads an address into a given file. The fetch tests run against
 * a loopback HTTP server, with files in a per-process temporary folder. Names drop the scheme,
 * keep letters, digits and dots, and put a hash before the extension so different addresses never
 * collide. A fetch must write only a complete successful answer, leave no temporary file and log
 * each failure.
 */
#include "framework/ImageUrlCache.h"

#include "platform/Surface.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

class ImageUrlCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::path(testing::TempDir()) / ("image_url_cache_" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The folder with a trailing slash is the prefix, so cache files land directly in it.
    std::string CacheFile(const std::string& url) { return ImageCacheFileName(folder.string() + "/", url); }

    fs::path folder;
    LoopbackHttpServer server;
};

} // namespace

TEST(ImageCacheFileName, KeepsLettersDigitsAndDotsAndAddsAHashBeforeTheExtension)
{
    const std::string name = ImageCacheFileName("cache/", "http://a/b?c=1.jpg");
    ASSERT_EQ(name.size(), std::string("cache/a_b_c_1_12345678.jpg").size());
    EXPECT_EQ(name.substr(0, 14), "cache/a_b_c_1_");
    EXPECT_EQ(name.substr(name.size() - 4), ".jpg");
    // Each of the two bytes outside letters and digits becomes an underscore, as does the slash,
    // giving "h___x_".
    EXPECT_EQ(ImageCacheFileName("", "http://h\xC3\xA9/x").substr(0, 6), "h___x_");
}

TEST(ImageCacheFileName, DifferentAddressesNeverShareAFile)
{
    struct Case {
        const char* a;
        const char* b;
    } cases[] = {
        {"http://a/b.png", "http://a_b.png"},
        {"http://a/b.png", "https://a/b.png"},
        {"http://x?y=1", "http://x&y=1"},
    };
    // Each pair flattens to the same text, e.g. "a/b.png" and "a_b.png", or differs only in the
    // scheme, so only the hash can tell them apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_NE(ImageCacheFileName("p", c.a), ImageCacheFileName("p", c.b));
    }
    // The https scheme is dropped like http, and the prefix "p" is joined without a separator.
    EXPECT_EQ(ImageCacheFileName("p", "https://a/b.png").substr(0, 5), "pa_b_");
}

TEST(ImageCacheFileName, LongAddressesGiveNamesAFileSystemTakes)
{
    const std::string path(400, 'a');
    // With a 400-character path the name stays within 200 characters, yet the last digit before
    // the extension still changes it and ".png" is kept.
    const std::string a = ImageCacheFileName("", "http://host/" + path + "1.png");
    const std::string b = ImageCacheFileName("", "http://host/" + path + "2.png");
    EXPECT_LE(a.size(), 200u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.substr(a.size() - 4), ".png");
}

TEST(IsImageUrl, RecognisesBothSchemes)
{
    EXPECT_TRUE(IsImageUrl("http://a/b.png"));
    EXPECT_TRUE(IsImageUrl("https://a/b.png"));
    // Only a leading scheme counts; "http" inside a path does not.
    EXPECT_FALSE(IsImageUrl("images/http/b.png"));
    EXPECT_FALSE(IsImageUrl("/abs/b.png"));
}

TEST_F(ImageUrlCacheTest, ACompleteAnswerIsWrittenWhole)
{
    const std::string body(5000, 'x');
    server.SetRawAnswer("/ok.png", LoopbackHttpServer::Answer(200, body));
    const std::string file = CacheFile(server.Url("/ok.png"));
    EXPECT_TRUE(FetchImageToCache(server.Url("/ok.png"), file));
    EXPECT_EQ(ReadAll(file), body);
    EXPECT_EQ(server.Requests("/ok.png"), 1);
    // One entry in the folder means the answer was written straight to its file, or its temporary
    // file was removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary left";
}

TEST_F(ImageUrlCacheTest, ErrorPagesAndTruncatedBodiesAreNeverCached)
{
    // A Content-Length of 1000 with a short body is a truncated answer. The 500 is an error page,
    // and "/missing.png" has no answer set. Each is asked once, leaves no file and logs one line.
    server.SetRawAnswer("/short.png", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\nonly this");
    server.SetRawAnswer("/gone.png", LoopbackHttpServer::Answer(500, "<html>server error</html>"));
    LogCapture log;
    for (const char* path : {"/short.png", "/gone.png", "/missing.png"}) {
        SCOPED_TRACE(path);
        const std::string file = CacheFile(server.Url(path));
        EXPECT_FALSE(FetchImageToCache(server.Url(path), file));
        EXPECT_EQ(server.Requests(path), 1);
    }
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(log.Messages().size(), 3u);
}

TEST_F(ImageUrlCacheTest, AnUnwritableCacheFolderFailsAndLeavesNothing)
{
    server.SetRawAnswer("/ok.png", LoopbackHttpServer::Answer(200, "body"));
    LogCapture log;
    // The target's folder does not exist, so writing fails and nothing is left in the temporary
    // folder.
    EXPECT_FALSE(FetchImageToCache(server.Url("/ok.png"), (folder / "no/such/folder/f.png").string()));
    EXPECT_TRUE(fs::is_empty(folder));
}
