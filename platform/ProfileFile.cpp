#include "platform/ProfileFile.h"

#include "platform/RegularFile.h"

#include <glib.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr const char* kProfileFolder = "quoril Tuner";
constexpr const char* kProfileFile = "tuner.ini";
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kLockMode = 0600;
constexpr const char* kLockSuffix = ".lock";
constexpr const char* kTemporarySuffix = ".XXXXXX";
constexpr auto kLockRetry = std::chrono::milliseconds(10);
constexpr std::size_t kReadBlock = 4096;
constexpr const char* kLeftAlone = "; the file is left as it is";

struct KeyFileFree {
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
using KeyFilePtr = std::unique_ptr<GKeyFile, KeyFileFree>;

struct GFree {
    void operator()(void* memory) const { g_free(memory); }
};

// The whole file; false with errno set when it cannot be read. Only a regular file is opened, so
// a FIFO put where the settings go cannot keep the program waiting for a writer.
bool ReadRegularFile(const std::string& path, std::string& text)
{
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    char block[kReadBlock];
    for (;;) {
        const ssize_t got = read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            const int error = got < 0 ? errno : 0;
            close(fd);
            errno = error;
            return got == 0;
        }
        text.append(block, static_cast<std::size_t>(got));
    }
}

// Loads the file with its comments. A missing file gives an empty key file; null when the file
// exists but cannot be read or parsed, with the reason in `why` when it is given.
KeyFilePtr LoadKeyFile(const std::string& path, bool missingIsEmpty, std::string* why = nullptr)
{
    KeyFilePtr file(g_key_file_new());
    std::string text;
    if (!ReadRegularFile(path, text)) {
        const int error = errno;
        if (why)
            *why = RegularFileError(error) + (error == EINVAL ? kLeftAlone : "");
        return error == ENOENT && missingIsEmpty ? std::move(file) : nullptr;
    }
    GError* error = nullptr;
    if (g_key_file_load_from_data(file.get(), text.data(), text.size(), G_KEY_FILE_KEEP_COMMENTS, &error))
        return file;
    if (why)
        *why = error->message + std::string(kLeftAlone);
    g_error_free(error);
    return nullptr;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An exclusive advisory lock on the lock file beside the profile, held for one read, edit and
// replace, so that instances writing at once never write over each other's keys. The lock file
// stays: removing it would let a waiter lock a file that is no longer the one others lock. Opening
// it never waits, whatever was put in its place.
class ProfileLock {
public:
    ProfileLock(const std::string& path, std::chrono::milliseconds patience)
        : m_fd(open((path + kLockSuffix).c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, kLockMode))
    {
        // A lock file that another user made (a run with sudo) can still be locked for reading.
        if (m_fd < 0 && errno == EACCES)
            m_fd = open((path + kLockSuffix).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (m_fd < 0) {
            m_failure = std::strerror(errno);
            return;
        }
        const auto giveUp = std::chrono::steady_clock::now() + patience;
        while (flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK) {
                // A file system without locks: write as well as we can rather than not at all.
                m_unsupported = true;
                return;
            }
            if (std::chrono::steady_clock::now() >= giveUp) {
                m_timedOut = true;
                m_failure = "another program kept the settings locked";
                return;
            }
            std::this_thread::sleep_for(kLockRetry);
        }
        m_held = true;
    }
    ~ProfileLock()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    bool Held() const { return m_held; }
    bool MayWrite() const { return m_held || m_unsupported; }
    const std::string& Failure() const { return m_failure; }  // why MayWrite is false
    bool TimedOut() const { return m_timedOut; }                // another holder kept it all along

private:
    int m_fd;
    std::string m_failure;
    bool m_held = false;
    bool m_unsupported = false;
    bool m_timedOut = false;
};

// Whether name is one of our temporary files of the profile called base: base, a dot and the six
// letters or digits mkstemp puts in place of the X's.
bool IsTemporaryOf(const std::string& name, const std::string& base)
{
    const std::size_t suffix = std::strlen(kTemporarySuffix);
    if (name.size() != base.size() + suffix || name.compare(0, base.size(), base) != 0 || name[base.size()] != '.')
        return false;
    for (std::size_t i = base.size() + 1; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// A save killed between writing its temporary file and renaming it leaves the file behind. Every
// writer makes and renames or removes its temporary file under the lock, so whatever is there
// while we hold it is such a leftover. Call with the lock held.
void RemoveLeftTemporaries(const std::string& path)
{
    const std::string folder = FolderOf(path);
    const std::string base = NameOf(path);
    DIR* directory = opendir(folder.c_str());
    if (!directory)
        return;
    std::vector<std::string> leftovers;
    while (const dirent* entry = readdir(directory)) {
        if (IsTemporaryOf(entry->d_name, base))
            leftovers.emplace_back(entry->d_name);
    }
    closedir(directory);
    for (const std::string& name : leftovers) {
        const std::string leftover = folder + "/" + name;
        struct stat status {};
        if (lstat(leftover.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            unlink(leftover.c_str());
    }
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Writes text beside path and renames it over path, so readers see the old file or the new one.
// The errno of the step that failed, 0 on success.
int ReplaceFile(const std::string& path, const char* text, std::size_t size)
{
    const std::string folder = FolderOf(path);
    std::string temporary = path + kTemporarySuffix;
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return errno;
    int failure = WriteAll(fd, text, size) && fsync(fd) == 0 ? 0 : errno;
    if (close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && rename(temporary.c_str(), path.c_str()) != 0)
        failure = errno;
    if (failure != 0) {
        unlink(temporary.c_str());
        return failure;
    }
    // The rename itself reaches the disk only with the folder.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return 0;
}

// $HOME, or the password database's home folder when HOME is unset or empty (a service or a
// cleaned environment), as GLib does; without either the file would land in "/.config".
std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    return found && found->pw_dir ? std::string(found->pw_dir) : std::string();
}

} // namespace

std::string DefaultProfilePath()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (configHome && *configHome) {
        base = configHome;
    } else {
        base = HomeFolder() + "/.config";
    }
    return base + "/" + kProfileFolder + "/" + kProfileFile;
}

ProfileFile::ProfileFile(std::string path)
    : m_path(std::move(path))
{
}

std::string ProfileFile::GetProfileString(const std::string& section, const std::string& key,
                                          const std::string& fallback) const
{
    const KeyFilePtr file = LoadKeyFile(m_path, false);
    if (!file)
        return fallback;
    std::unique_ptr<gchar, GFree> value(g_key_file_get_string(file.get(), section.c_str(), key.c_str(), nullptr));
    return value ? std::string(value.get()) : fallback;
}

bool ProfileFile::WriteProfileString(const std::string& section, const std::string& key, const std::string& value)
{
    return WriteProfileStrings(section, {{key, value}}) == 0;
}

std::size_t ProfileFile::WriteProfileStrings(const std::string& section,
                                             const std::vector<std::pair<std::string, std::string>>& values)
{
    const auto isText = [](const std::string& text) {
        return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
    };
    std::vector<const std::pair<std::string, std::string>*> valid;
    std::string refused;
    for (const auto& value : values) {
        if (isText(section) && isText(value.first) && isText(value.second))
            valid.push_back(&value);
        else
            refused = "the value of " + value.first + " is not UTF-8 text";
    }
    m_writeError = refused;
    const std::size_t failed = values.size() - valid.size();
    if (valid.empty())
        return failed;
    if (g_mkdir_with_parents(FolderOf(m_path).c_str(), kFolderMode) != 0) {
        m_writeError = std::strerror(errno);
        return values.size();
    }
    // A holder that kept the lock for a whole patience hangs: the saves that follow (the screens at
    // close) would each wait as long for it again.
    const ProfileLock lock(m_path, m_holderHung ? kHungHolderPatience : kLockPatience);
    m_holderHung = lock.TimedOut();
    if (!lock.MayWrite()) {
        m_writeError = lock.Failure();
        return values.size();
    }
    if (lock.Held())
        RemoveLeftTemporaries(m_path);
    // A file we cannot parse may still hold the user's settings: never write over it.
    std::string why;
    const KeyFilePtr file = LoadKeyFile(m_path, true, &why);
    if (!file) {
        m_writeError = why;
        return values.size();
    }
    for (const auto* value : valid)
        g_key_file_set_string(file.get(), section.c_str(), value->first.c_str(), value->second.c_str());
    gsize size = 0;
    std::unique_ptr<gchar, GFree> text(g_key_file_to_data(file.get(), &size, nullptr));
    const int replaced = text ? ReplaceFile(m_path, text.get(), size) : ENOMEM;
    if (replaced != 0) {
        m_writeError = std::strerror(replaced);
        return values.size();
    }
    return failed;
}
