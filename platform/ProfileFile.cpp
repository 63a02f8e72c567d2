#include "platform/ProfileFile.h"

#include <glib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr const char* kProfileFolder = "quoril Tuner";
constexpr const char* kProfileFile = "tuner.ini";
constexpr mode_t kFolderMode = 0700;

struct KeyFileFree {
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
using KeyFilePtr = std::unique_ptr<GKeyFile, KeyFileFree>;

struct GFree {
    void operator()(void* memory) const { g_free(memory); }
};

// Loads the file with its comments. A missing file gives an empty key file; null when the file
// exists but cannot be read or parsed, with the reason in `why` when it is given.
KeyFilePtr LoadKeyFile(const std::string& path, bool missingIsEmpty, std::string* why = nullptr)
{
    KeyFilePtr file(g_key_file_new());
    GError* error = nullptr;
    if (g_key_file_load_from_file(file.get(), path.c_str(), G_KEY_FILE_KEEP_COMMENTS, &error))
        return file;
    const bool missing = g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT);
    if (why) {
        *why = error->message;
        if (error->domain == G_KEY_FILE_ERROR)
            *why += "; the file is left as it is";
    }
    g_error_free(error);
    return missing && missingIsEmpty ? std::move(file) : nullptr;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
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
    if (g_mkdir_with_parents(folder.c_str(), kFolderMode) != 0)
        return errno;
    std::string temporary = path + ".XXXXXX";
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

} // namespace

std::string DefaultProfilePath()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (configHome && *configHome) {
        base = configHome;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home ? home : "") + "/.config";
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
    if (!g_utf8_validate(value.data(), static_cast<gssize>(value.size()), nullptr) ||
        !g_utf8_validate(section.data(), static_cast<gssize>(section.size()), nullptr) ||
        !g_utf8_validate(key.data(), static_cast<gssize>(key.size()), nullptr)) {
        m_writeError = "the value of " + key + " is not UTF-8 text";
        return false;
    }
    // A file we cannot parse may still hold the user's settings: never write over it.
    std::string why;
    const KeyFilePtr file = LoadKeyFile(m_path, true, &why);
    if (!file) {
        m_writeError = why;
        return false;
    }
    g_key_file_set_string(file.get(), section.c_str(), key.c_str(), value.c_str());
    gsize size = 0;
    std::unique_ptr<gchar, GFree> text(g_key_file_to_data(file.get(), &size, nullptr));
    const int failure = text ? ReplaceFile(m_path, text.get(), size) : ENOMEM;
    m_writeError = failure == 0 ? std::string() : std::strerror(failure);
    return failure == 0;
}
