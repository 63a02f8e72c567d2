/*
 * Reads and writes typed values in one section of a profile file. Getters convert the stored text
 * or fall back to the default. Setters format the value and pass it to Write, which either gathers
 * it during a batch or writes it at once, recording any failure.
 */
#include "model/ProfileSettings.h"

#include "platform/CNumbers.h"
#include "platform/Singletons.h"

#include <cmath>
#include <utility>

namespace {

constexpr const char* kSection = "Tuner Settings";

} // namespace

ProfileSettings::ProfileSettings()
    : ProfileSettings(DefaultProfilePath())
{
}

ProfileSettings::ProfileSettings(const std::string& path)
    : m_section(kSection)
    , m_file(path)
{
}

int ProfileSettings::GetInt(const std::string& key, int fallback) const
{
    int value = fallback;
    // The default goes in as text, so a missing key converts back to fallback. Text that is not a
    // whole integer, such as "12abc", also gives fallback.
    return ParseCNumber(m_file.GetProfileString(m_section, key, std::to_string(fallback)), value) ? value : fallback;
}

bool ProfileSettings::SetInt(const std::string& key, int value)
{
    return Write(key, std::to_string(value));
}

float ProfileSettings::GetFloat(const std::string& key, float fallback) const
{
    float value = fallback;
    // "nan" and "inf" convert, but must never reach the target frequency.
    if (!ParseCNumber(m_file.GetProfileString(m_section, key, std::string()), value) || !std::isfinite(value))
        return fallback;
    return value;
}

bool ProfileSettings::SetFloat(const std::string& key, float value)
{
    if (!std::isfinite(value))
        return Failed(key + " is not a finite number");
    // The %.7g format gives seven significant digits, so 261.6256 is written as "261.6256" and
    // 440.0 as "440".
    return Write(key, FormatC("%.7g", static_cast<double>(value)));
}

std::string ProfileSettings::GetString(const std::string& key, const std::string& fallback) const
{
    return m_file.GetProfileString(m_section, key, fallback);
}

bool ProfileSettings::SetString(const std::string& key, const std::string& value)
{
    return Write(key, value);
}

void ProfileSettings::BeginBatch()
{
    m_batching = true;
    m_batch.clear();
}

bool ProfileSettings::CommitBatch()
{
    // Batching ends before the write, so after a failed commit the next setter writes directly.
    // The swap also leaves m_batch empty for the next batch.
    m_batching = false;
    std::vector<std::pair<std::string, std::string>> values;
    values.swap(m_batch);
    if (values.empty())
        return true;
    const std::size_t failed = m_file.WriteProfileStrings(m_section, values);
    // Every unwritten value counts: if three of five gathered values fail, 3 is added to
    // m_failedWrites.
    return failed == 0 || Failed(m_file.GetWriteError(), static_cast<unsigned>(failed));
}

bool ProfileSettings::Write(const std::string& key, const std::string& value)
{
    if (m_batching) {
        m_batch.emplace_back(key, value);
        return true;
    }
    return m_file.WriteProfileString(m_section, key, value) || Failed(m_file.GetWriteError());
}

// Always returns false, so callers can end with "|| Failed(...)" and still report the write's own
// result.
bool ProfileSettings::Failed(std::string reason, unsigned writes)
{
    m_failedWrites += writes;
    m_writeError = std::move(reason);
    return false;
}

ProfileSettings& ProfileSettingsInstance()
{
    return Singleton<ProfileSettings>::Instance();
}
