/*
 * Runs the session-preferences cleaner when the lists hold one, and passes the scope reset on to
 * the session scope controller.
 */
#include "app/shell_session_teardown.h"

#include "core/session/session_scope_controller.h"

namespace tavrin {

ShellSessionTeardown::ShellSessionTeardown(SessionCleanerLists lists)
    : m_lists(std::move(lists))
{
}

QCoro::Task<> ShellSessionTeardown::clearSessionPreferences()
{
    // Null when the lists were built without preferences.
    if (!m_lists.sessionPreferences)
        co_return;
    auto clearing = m_lists.sessionPreferences->clear();
    co_await std::move(clearing);
}

void ShellSessionTeardown::resetSessionScope()
{
    GlobalKeySessionScopeController().reset();
}

} // namespace tavrin
