#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// The user's settings: an INI file of sections and keys, read and written through GLib's key
// files. Stands in for the registry profile of the application.

// "$XDG_CONFIG_HOME/quoril Tuner/tuner.ini", with ~/.config when the variable is unset or empty;
// the home folder is $HOME, or the password database's when HOME is unset or empty.
std::string DefaultProfilePath();

// Every call reads the file afresh, and a write holds an advisory lock on "<file>.lock" beside
// the file from its read to its replacement, so a key another instance of this program wrote is
// neither lost nor stale. GUI thread only.
class ProfileFile {
public:
    // How long a write waits for another instance to release the lock before it gives up; after
    // one gave up, the writes that follow wait only kHungHolderPatience, until one gets the lock.
    static constexpr std::chrono::milliseconds kLockPatience{5000};
    static constexpr std::chrono::milliseconds kHungHolderPatience{500};

    explicit ProfileFile(std::string path);

    // The text stored under key in section, or fallback when the file, the section or the key is
    // missing or the file cannot be read. A FIFO, device or socket in the file's place is not read
    // and cannot keep the caller waiting. An empty stored text is returned as empty.
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const;

    // Stores value under key in section, keeping every other key, section and comment. The file
    // is replaced whole (temporary file, fsync, rename), so a crash or a full disk leaves the old
    // one intact; temporary files that a killed save left beside it are removed. False when the
    // folder or file cannot be written, when another instance holds the lock for seconds, when
    // the existing file is not a regular file or not a key file (it is left alone) or when value is
    // not UTF-8.
    bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value);
    // Stores every (key, value) pair as WriteProfileString does, in one rewrite of the file under
    // one wait for the lock. A pair whose text is not UTF-8 is refused alone; any other failure
    // refuses them all. The number of pairs that did not reach the file: 0 when all did.
    std::size_t WriteProfileStrings(const std::string& section,
                                    const std::vector<std::pair<std::string, std::string>>& values);
    // Why the latest WriteProfileString failed, in words for the user; empty after one succeeded.
    const std::string& GetWriteError() const { return m_writeError; }

    const std::string& GetPath() const { return m_path; }

private:
    std::string m_path;
    std::string m_writeError;
    bool m_holderHung = false;
};
