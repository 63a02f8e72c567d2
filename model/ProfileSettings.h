#pragma once

#include "platform/ProfileFile.h"

#include <string>
#include <utility>
#include <vector>

// Typed values of the user's profile section "Tuner Settings". Reads never fail outward: a key
// that is missing or whose text does not convert gives the default. Writes answer whether the
// value reached the file; the count of those that did not and the latest reason are kept. GUI
// thread only.
class ProfileSettings {
public:
    // On the user's settings file (DefaultProfilePath, resolved once here).
    ProfileSettings();
    explicit ProfileSettings(const std::string& path);
    ProfileSettings(const ProfileSettings&) = delete;
    ProfileSettings& operator=(const ProfileSettings&) = delete;

    // The whole text must be a decimal integer.
    int GetInt(const std::string& key, int fallback) const;
    bool SetInt(const std::string& key, int value);
    // The whole text must be a finite number; written with 7 significant digits (440.0 as "440").
    float GetFloat(const std::string& key, float fallback) const;
    // False, nothing written, for a value that is not finite.
    bool SetFloat(const std::string& key, float value);
    // The stored text as it stands, spaces included; an empty text is not missing.
    std::string GetString(const std::string& key, const std::string& fallback) const;
    bool SetString(const std::string& key, const std::string& value);

    // From BeginBatch to CommitBatch the setters only gather what they would write, and answer
    // true for a value they gathered; CommitBatch writes it all in one rewrite of the file, so a
    // save of many keys waits at most once for another instance that holds the file. Each gathered
    // value that does not reach the file counts as a failed write. Without CommitBatch nothing
    // gathered is written.
    void BeginBatch();
    bool CommitBatch();

    // Writes that did not reach the file since construction, and why the latest of them failed.
    unsigned GetFailedWrites() const { return m_failedWrites; }
    const std::string& GetWriteError() const { return m_writeError; }

    const std::string& GetSection() const { return m_section; }
    const std::string& GetPath() const { return m_file.GetPath(); }

private:
    bool Write(const std::string& key, const std::string& value);
    bool Failed(std::string reason, unsigned writes = 1);

    const std::string m_section;
    ProfileFile m_file;
    unsigned m_failedWrites = 0;
    std::string m_writeError;
    bool m_batching = false;
    std::vector<std::pair<std::string, std::string>> m_batch;
};

// The one ProfileSettings, made on first use; a use after it was destroyed at exit throws
// std::logic_error("Dead Reference Detected").
ProfileSettings& ProfileSettingsInstance();
