/*
 * Fits the shared text edit sheet to a minute's summary by filling in a Kind: the localized texts
 * and the callbacks that reach the summary's edit provider. The sheet class adds no behaviour of
 * its own, and the show function builds one and waits on the shared opener.
 */
#include "features/meeting_minutes/presentation/detail/edit_summary_sheet.h"

#include "core/state/provider_container.h"
#include "features/meeting_minutes/domain/meeting_minute_summary_edit_notifier.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The callbacks hold their own copy of the id because the Kind is handed on to the sheet and used
// after this call returns. They must all name the provider of the same id, or the sheet would show
// one minute's state and save another's.
MinuteTextEditSheet::Kind summaryKind(const QString &minuteId)
{
    MinuteTextEditSheet::Kind kind;
    kind.name = u"editSummary"_s;
    kind.withPreview = true;
    kind.title = [](const AppLocalizations &l10n) { return l10n.minutesEditSummary(); };
    kind.hint = [](const AppLocalizations &l10n) { return l10n.minutesWriteSummaryHere(); };
    kind.savedToast = [](const AppLocalizations &l10n) { return l10n.minutesSummarySaved(); };
    kind.state = [minuteId](ProviderContainer &container) {
        return container.read(meetingMinuteSummaryEditProvider(minuteId));
    };
    // The return type is spelled out because a lambda would otherwise deduce a value instead of a
    // reference.
    kind.notifier = [minuteId](ProviderContainer &container) -> MinuteTextEditNotifier & {
        return container.read(meetingMinuteSummaryEditProvider(minuteId).notifier());
    };
    kind.save = [minuteId](ProviderContainer &container, QString text) {
        return container.read(meetingMinuteSummaryEditProvider(minuteId).notifier())
            .save(std::move(text));
    };
    kind.bind = [minuteId](QWidget *view, ProviderContainer &container,
                           std::function<void()> render) {
        return bindView(view, container, std::move(render),
                        meetingMinuteSummaryEditProvider(minuteId));
    };
    return kind;
}

} // namespace

EditSummarySideSheet::EditSummarySideSheet(ProviderContainer &container, QString minuteId,
                                           QString aiSummary, QWidget *parent)
    : MinuteTextEditSheet(container, summaryKind(minuteId), std::move(aiSummary), parent)
{
}

EditSummarySideSheet::~EditSummarySideSheet() = default;

QCoro::Task<> showEditSummarySheet(QWidget *context, ProviderContainer &container, QString summary,
                                   QString minuteId)
{
    // The constructor takes the id before the text, the reverse of this function; both are
    // QString, so the compiler would not notice a swap.
    co_await showMinuteTextEditSheet(
        new EditSummarySideSheet(container, std::move(minuteId), std::move(summary)), context);
}

} // namespace tavrin

#include "moc_edit_summary_sheet.cpp"
