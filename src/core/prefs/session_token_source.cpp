/*
 * Reads and writes the session token as one preferences entry, holding no copy of its own.
 */
#include "core/prefs/session_token_source.h"

#include "core/prefs/shared_pref_utils.h"

namespace tavrin {

SessionTokenSource::SessionTokenSource(SharedPrefUtils &prefs)
    : m_prefs(prefs)
{
}

std::optional<QString> SessionTokenSource::stored() const
{
    return m_prefs.getString(QString(kKey));
}

QString SessionTokenSource::token() const
{
    // An absent token and a stored empty one look alike here.
    return stored().value_or(QString());
}

QCoro::Task<bool> SessionTokenSource::save(QString token)
{
    return m_prefs.saveString(QString(kKey), std::move(token));
}

} // namespace tavrin
