#pragma once

#include "framework/xml/LogMessage.h"

#include <string>
#include <utility>
#include <vector>

// Collects every framework log message while it lives, then puts the previous sink back.
class LogCapture {
public:
    LogCapture()
        : m_previous(SetLogSink([this](const std::string& text) { m_messages.push_back(text); }))
    {
    }
    ~LogCapture() { SetLogSink(std::move(m_previous)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Messages() const { return m_messages; }

private:
    std::vector<std::string> m_messages;
    LogSink m_previous;
};
