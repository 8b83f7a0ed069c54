/*
 * Decides whether the published version is newer than the installed one. A check emits "checking",
 * awaits the repository, then emits one of three outcomes: skipped, not available or available.
 * Each passes through emitState(), which stores it and tells the listener unless the model was
 * disposed. Destroying the model during the wait ends the check without a further state.
 */
#include "app/services/update_view_model.h"

#include "app/services/logging.h"
#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"

#include <QList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr auto kUpdateViewModelLogName = u"UpdateViewModel";

// Splits the dotted core of a version name into numbers, leaving out a suffix that starts at the
// first "+" or "-".
QList<qint64> numericParts(QStringView name)
{
    // For "1.4.2-rc1+7" the plus is at 9 and the minus at 5, so the cut is 5 and "1.4.2" remains.
    // With neither sign the result is -1 and the whole name is kept.
    const qsizetype cut = [&] {
        const qsizetype plus = name.indexOf(u'+');
        const qsizetype minus = name.indexOf(u'-');
        if (plus < 0)
            return minus;
        return minus < 0 ? plus : std::min(plus, minus);
    }();
    const QStringView kept = cut < 0 ? name : name.left(cut);
    QList<qint64> parts;
    for (const QStringView piece : kept.split(u'.')) {
        bool ok = false;
        // A piece too large for 64 bits also fails to convert and counts as 0.
        const qint64 value = piece.toLongLong(&ok);
        // Whole numbers only: "x", "" and "-1" read as 0.
        parts << (ok && value >= 0 ? value : 0);
    }
    return parts;
}

} // namespace

UpdateViewModel::UpdateViewModel(std::unique_ptr<UpdateRepository> repository,
                                 QString installedVersion)
    : m_repository(std::move(repository))
    , m_installedVersion(std::move(installedVersion))
{
}

UpdateViewModel::~UpdateViewModel() = default;

void UpdateViewModel::setStateListener(std::function<void(const UpdateState &)> listener)
{
    m_listener = std::move(listener);
}

void UpdateViewModel::dispose()
{
    // Set before the repository closes, so a check still under way can finish and store its state
    // without calling a listener.
    m_disposed = true;
    m_listener = {};
    if (m_repository)
        m_repository->close();
}

void UpdateViewModel::emitState(UpdateState state)
{
    // Stored even after dispose(), so state() still gives the outcome to a caller that reads it
    // later.
    m_state = std::move(state);
    if (!m_disposed && m_listener)
        m_listener(m_state);
}

QCoro::Task<> UpdateViewModel::checkForUpdate()
{
    // Taken before the wait: afterwards it tells whether this object still exists, and no member
    // may be touched when it does not.
    const AliveToken alive = m_alive.token();
    emitState(UpdateChecking{});
    std::optional<UpdateResponse> manifest;
    if (m_repository) {
        auto fetching = m_repository->fetchLatest();
        Result<std::optional<UpdateResponse>> fetched = co_await std::move(fetching);
        if (!alive)
            co_return;
        if (const Failure *failure = fetched.failure())
            devWarn(lcAppUpdate(), kUpdateViewModelLogName,
                    u"UpdateViewModel: version JSON fetch failed: "_s + failureLogText(*failure));
        else
            manifest = *fetched.data();
    }
    // On this platform no store takes the update over, whatever "markets" says.
    if (manifest)
        (void)isMarketEnabled(manifest->markets);
    // A failed fetch, no manifest source, and a manifest without version or link all end here.
    // Skipped is also the state that makes the container's check try its fallback base.
    if (!manifest || !manifest->version || !manifest->downloadLink) {
        emitState(UpdateCheckSkipped{u"No update source for this platform"_s});
        co_return;
    }
    // Has to come before the comparison: an empty name reads as 0, so a published "1.0" would look
    // like an update.
    if (m_installedVersion.isEmpty()) {
        const QString reason = u"the installed version is unknown"_s;
        devWarn(lcAppUpdate(), kUpdateViewModelLogName,
                u"UpdateViewModel: check failed: "_s + reason);
        emitState(UpdateCheckSkipped{reason});
        co_return;
    }
    // Equal versions are not an update: "1.4" and "1.4.0" compare as 0 and fall through to "not
    // available".
    if (compareVersionNames(m_installedVersion, *manifest->version) == -1) {
        emitState(UpdateAvailable{CheckUpdateDataModel{*manifest->downloadLink, *manifest->version,
                                                       manifest->force.value_or(false)}});
        co_return;
    }
    emitState(UpdateNotAvailable{m_installedVersion});
}

// Returns -1, 0 or 1 by comparing piece by piece as numbers: "1.10" against "1.9" gives 1 because
// 10 is greater than 9, where a text comparison would say the opposite.
int UpdateViewModel::compareVersionNames(QStringView a, QStringView b)
{
    const QList<qint64> left = numericParts(a);
    const QList<qint64> right = numericParts(b);
    const qsizetype length = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < length; ++i) {
        // The shorter name is filled up with zeros, so "2" against "2.0.1" is decided at the third
        // piece, 0 against 1, and gives -1.
        const qint64 l = i < left.size() ? left.at(i) : 0;
        const qint64 r = i < right.size() ? right.at(i) : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

bool UpdateViewModel::isMarketEnabled(const std::optional<QMap<QString, bool>> &markets)
{
    // A missing map or a missing entry counts as enabled; the answer is false when the entry is
    // there and is not true.
    if (!markets || !markets->contains(u"google_play"_s))
        return true;
    return markets->value(u"google_play"_s);
}

} // namespace tavrin
