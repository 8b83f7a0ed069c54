/*
 * Keeps the selected event codes and saves them as JSON text. The notifier starts from the stored
 * text; each change sets the state first and then starts a save that nobody waits for. An empty
 * selection means no filter, so the toggle rules avoid a list that names every code.
 */
#include "features/notification/domain/notification_filter.h"

#include "core/async/detached_task.h"
#include "core/prefs/shared_pref_utils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Takes the text by value, since the coroutine may outlive the caller's copy. The result of saving
// is dropped: the state in memory stays as set.
QCoro::Task<> storeText(SharedPrefUtils *prefs, QString text)
{
    auto saving = prefs->saveString(QString::fromLatin1(kNotificationFilterKey), std::move(text));
    (void)co_await std::move(saving);
}

} // namespace

// With codes a, b and c and no filter, toggling b gives [a, c]; toggling b again gives [a, c, b],
// which holds all and becomes empty. Removing the last selected code also ends in no filter.
NotificationFilterSet toggledNotificationFilter(const NotificationFilterSet &current,
                                                const QString &code, const QSet<QString> &allCodes)
{
    NotificationFilterSet next;
    if (current.isEmpty()) {
        for (const QString &each : allCodes) {
            if (each != code)
                next.append(each);
        }
        // A QSet has no fixed order, so sorting makes the result repeatable.
        next.sort();
    } else {
        next = current;
        if (next.contains(code))
            next.removeAll(code);
        else
            next.append(code);
    }
    // Without this guard, all_of on an empty set would be true and wipe the selection while the
    // codes are not known yet.
    if (!allCodes.isEmpty()) {
        const bool holdsAll =
            std::all_of(allCodes.cbegin(), allCodes.cend(),
                        [&next](const QString &each) { return next.contains(each); });
        if (holdsAll)
            next.clear();
    }
    return next;
}

// One entry that is not a text voids the whole list: ["a", 1] gives no filter. Repeats are
// dropped, so ["a", "b", "a"] gives a and b.
NotificationFilterSet decodeNotificationFilter(const QString &stored)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return {};
    NotificationFilterSet codes;
    for (const QJsonValue &value : doc.array()) {
        if (!value.isString())
            return {};
        if (!codes.contains(value.toString()))
            codes.append(value.toString());
    }
    return codes;
}

NotificationFilterNotifier::NotificationFilterNotifier(SharedPrefUtils *prefs)
    : StateNotifier(prefs ? decodeNotificationFilter(
                                prefs->getString(QString::fromLatin1(kNotificationFilterKey))
                                    .value_or(QString()))
                          : NotificationFilterSet())
    , m_prefs(prefs)
{
}

void NotificationFilterNotifier::toggle(const QString &code, const QSet<QString> &allCodes)
{
    setState(toggledNotificationFilter(state(), code, allCodes));
    store();
}

void NotificationFilterNotifier::clear()
{
    setState({});
    store();
}

// Stored as given: unlike toggle, it does not collapse a full selection.
void NotificationFilterNotifier::apply(NotificationFilterSet selection)
{
    setState(std::move(selection));
    store();
}

void NotificationFilterNotifier::store()
{
    if (!m_prefs)
        return;
    startDetached(storeText(
        m_prefs,
        QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(state())).toJson(QJsonDocument::Compact))));
}

} // namespace tavrin
