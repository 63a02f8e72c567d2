/*
 * Holds the installed size query in a function-local static; with none installed, the client size
 * is nullopt.
 */
#include "platform/MainWindow.h"

#include <utility>

namespace {
MainWindowSizeQuery& Query()
{
    static MainWindowSizeQuery query;
    return query;
}
} // namespace

void SetMainWindowSizeQuery(MainWindowSizeQuery query)
{
    Query() = std::move(query);
}

std::optional<ClientSize> MainWindowClientSize()
{
    return Query() ? Query()() : std::nullopt;
}
