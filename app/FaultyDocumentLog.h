#pragma once

#include "framework/xml/LogMessage.h"

#include <string>

// While it lives, remembers the last document the framework's log named as missing or faulty,
// and passes every message on to the sink it replaced. GUI thread only.
class FaultyDocumentLog {
public:
    FaultyDocumentLog();
    ~FaultyDocumentLog();
    FaultyDocumentLog(const FaultyDocumentLog&) = delete;
    FaultyDocumentLog& operator=(const FaultyDocumentLog&) = delete;

    // Empty when no message named a document.
    const std::string& GetDocument() const { return m_document; }

    // The document a framework message names, empty for none.
    static std::string DocumentNamedBy(const std::string& message);

private:
    std::string m_document;
    LogSink m_previous;
};
