#include "platform/RegularFile.h"

#include "tests/support/RunInChild.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr const char* kText = "Bpm=90\n";

// A socket bound at path for as long as the object lives.
class BoundSocket {
public:
    explicit BoundSocket(const std::string& path) : m_fd(socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        m_bound = m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~BoundSocket()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;
    bool Bound() const { return m_bound; }

private:
    int m_fd;
    bool m_bound = false;
};

// What the open answered: 0 for a descriptor that reads kText whole, else the errno it left (255
// for a descriptor that read something else).
int OpenAndRead(const std::string& path)
{
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return errno;
    char buffer[64] = {};
    const ssize_t got = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    return got >= 0 && std::string(buffer) == kText ? 0 : 255;
}

} // namespace

// A FIFO at a settings file or a sound kept the program waiting in open() for a writer, for good.
TEST(RegularFile, OnlyARegularFileOpensAndNothingElseKeepsTheOpenWaiting)
{
    TempFolder folder;
    const std::string base = folder.Path() + "/";
    std::ofstream(base + "file") << kText;
    ASSERT_EQ(mkfifo((base + "fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((base + "folder").c_str(), 0700), 0);
    ASSERT_EQ(symlink("file", (base + "link-to-file").c_str()), 0);
    ASSERT_EQ(symlink("fifo", (base + "link-to-fifo").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", (base + "link-to-device").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (base + "dangling-link").c_str()), 0);
    const BoundSocket socket(base + "socket");
    ASSERT_TRUE(socket.Bound());

    struct Case {
        const char* name;
        int answer;  // as OpenAndRead gives it
    };
    const Case cases[] = {
        {"file", 0},           {"link-to-file", 0},          {"missing", ENOENT},
        {"dangling-link", ENOENT}, {"folder", EISDIR},        {"fifo", EINVAL},
        {"link-to-fifo", EINVAL},  {"link-to-device", EINVAL}, {"socket", EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = base + c.name;
        EXPECT_EQ(RunInChild([&] { return OpenAndRead(path); }), c.answer) << "none: it hung";
    }
}

TEST(RegularFile, ItsErrorsAreSaidInWords)
{
    EXPECT_EQ(RegularFileError(EINVAL), "not a regular file");
    EXPECT_EQ(RegularFileError(ENOENT), std::strerror(ENOENT));
    EXPECT_EQ(RegularFileError(EISDIR), std::strerror(EISDIR));
}
