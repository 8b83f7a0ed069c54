/*
 * Turns a stored report body into editor operations and works out from the sheet's state which
 * upload ids travel and which buttons run. The functions only read their arguments and return a
 * value, so the sheet can ask them at each redraw and again just before sending. The current
 * upload ids are the base on which the ids of an update are worked out, and the action rules rest
 * on the same file checks that guard sending.
 */
#include "features/chat/presentation/report_page/sub_report_editor_rules.h"

#include "features/chat/presentation/composer/composer_body.h"
#include "utils/rich_text/delta_text.h"
#include "utils/rich_text/quill_delta_parser.h"

#include <QJsonObject>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

QJsonArray subReportDocumentOps(const std::optional<QString> &body)
{
    // A Quill document ends with a line break, so the empty one is a single break; plain text
    // below gets its own for the same reason.
    const QJsonArray empty{QJsonObject{{u"insert"_s, u"\n"_s}}};
    if (!body || body->trimmed().isEmpty())
        return empty;
    if (const std::optional<QJsonArray> ops = QuillDeltaParser::tryDecodeDelta(*body)) {
        // A delta the editor cannot hold opens empty, never as its JSON text,
        // which a save would then store over the report.
        const QJsonArray editorOps = QuillDeltaParser::normalizeOps(editorOpsFromDelta(*ops));
        return QuillDeltaParser::makesDocument(editorOps) ? editorOps : empty;
    }
    // Not a delta: the text as it is, never lost.
    return QJsonArray{QJsonObject{{u"insert"_s, *body + u"\n"_s}}};
}

bool subReportSeedDroppedContent(const std::optional<QString> &storedBody,
                                 const QString &editorPlainText)
{
    if (!storedBody || storedBody->trimmed().isEmpty())
        return false;
    // A body without readable text may rightly leave the editor blank, so it does not count as
    // lost.
    if (deltaToReadableText(*storedBody).trimmed().isEmpty())
        return false;
    return editorPlainText.trimmed().isEmpty();
}

bool subReportHasUploadingFiles(const SubReportSideSheetState &state)
{
    return std::any_of(state.selectedFiles.cbegin(), state.selectedFiles.cend(),
                       [](const UploadedFile &f) {
                           return f.uploadStatus == UploadStatus::Pending ||
                                  f.uploadStatus == UploadStatus::Uploading;
                       });
}

bool subReportHasFailedFiles(const SubReportSideSheetState &state)
{
    return std::any_of(
        state.selectedFiles.cbegin(), state.selectedFiles.cend(),
        [](const UploadedFile &f) { return f.uploadStatus == UploadStatus::Failed; });
}

bool subReportHasUnfinishedFiles(const SubReportSideSheetState &state)
{
    return subReportHasUploadingFiles(state) || subReportHasFailedFiles(state);
}

QStringList subReportCurrentUploadIds(const SubReportSideSheetState &state)
{
    QStringList ids;
    for (const QString &id : state.uploadIdsToSend()) {
        if (!ids.contains(id))
            ids.append(id);
    }
    return ids;
}

// For a report that came with a, b and c and now holds c and x, uploadIds is [x] and
// removedUploadIds is [a, b]. Walking initialOrder instead of the id set is what gives the removed
// ids their order.
SubReportEditIds subReportEditIds(const SubReportSideSheetState &state,
                                  const QStringList &initialOrder)
{
    const QStringList current = subReportCurrentUploadIds(state);
    QStringList added;
    for (const QString &id : current) {
        if (!state.initialAttachmentIds.contains(id))
            added.append(id);
    }
    QStringList removed;
    for (const QString &id : initialOrder) {
        if (state.initialAttachmentIds.contains(id) && !current.contains(id) &&
            !removed.contains(id))
            removed.append(id);
    }
    SubReportEditIds out;
    if (!added.isEmpty())
        out.uploadIds = added;
    if (!removed.isEmpty())
        out.removedUploadIds = removed;
    return out;
}

SubReportActions subReportActions(SubReportMode mode, const SubReportSideSheetState &state,
                                  const MessageRefactorState &rewrite, bool changed)
{
    const bool busy = state.isBusy();
    const bool rewriting = rewrite.isLoading;
    const bool unfinished = subReportHasUnfinishedFiles(state);
    SubReportActions a;
    a.rewritten = rewrite.hasRefactoredOnce;
    // Unfinished uploads do not hold back a rewrite, which works on the text alone. The word limit
    // does, though it leaves sending and updating open.
    a.aiEnabled = !state.isEmpty && !busy && !rewriting && !state.overWordLimit &&
                  !(mode == SubReportMode::SentReport && state.editAwaitingFullContent);
    if (mode == SubReportMode::SentReport) {
        a.showUpdate = true;
        // contentReplacedInEditMode stands in for `changed` after a rewrite: reseeding makes the
        // new text the baseline, so a comparison alone would find no difference.
        a.updateEnabled = !state.isEmpty && !state.seedFailed && !busy && !rewriting &&
                          !state.editAwaitingFullContent && !unfinished &&
                          (changed || state.contentReplacedInEditMode);
        return a;
    }
    a.showSendControls = mode == SubReportMode::ServerDraft || rewrite.hasRefactoredOnce;
    a.sendEnabled = a.showSendControls && !state.isEmpty && !state.seedFailed && !busy &&
                    !rewriting && !unfinished;
    return a;
}

} // namespace tavrin
