/*
 * Checks a user id against the last session's owner, the value that SessionHandoverUseCase stores
 * at sign-in.
 */
#include "features/auth/domain/unowned_work_rule.h"

#include "core/prefs/shared_pref_utils.h"

using namespace Qt::StringLiterals;

namespace tavrin {

bool mayAdoptUnownedWork(const SharedPrefUtils &prefs, const QString &userId)
{
    // With no owner stored the comparison is against empty text, which an empty id would match;
    // hence the first test.
    return !userId.isEmpty() &&
           prefs.getString(u"last_session_user_id"_s).value_or(QString()) == userId;
}

} // namespace tavrin
