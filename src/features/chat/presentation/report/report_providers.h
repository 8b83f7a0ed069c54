#pragma once

#include "core/state/notifier_provider.h"
#include "features/chat/presentation/report/comment_notifier.h"
#include "features/chat/presentation/report/message_draft_list_notifier.h"
#include "features/chat/presentation/report/message_refactor_notifier.h"
#include "features/chat/presentation/report/sub_report_side_sheet_notifier.h"

#include <QString>

// The state behind the report screens, one session container each. The
// per-sheet families are disposed when nothing listens.

namespace tavrin {

/// The report editor of a conversation (by slug).
extern const NotifierProvider<SubReportSideSheetNotifier>::family<QString>
    subReportSideSheetProvider;
/// A conversation's pending drafts (by slug); page 1 is asked when it is made.
/// After a draft was saved, updated or sent, invalidate the slug's member.
extern const NotifierProvider<MessageDraftListNotifier>::family<QString> messageDraftListProvider;
/// A message's comment thread; its load starts when it is made.
extern const NotifierProvider<CommentNotifier>::family<CommentThreadKey> commentListProvider;
/// A message's edit history, read once and kept for the session container.
extern const NotifierProvider<EditHistoryNotifier>::family<QString> editHistoryProvider;
/// The one rewrite of every editor; kept while an editor listens.
extern const NotifierProvider<MessageRefactorNotifier> messageRefactorProvider;
/// The report editor's translation toggle (by slug).
extern const NotifierProvider<DraftTranslationNotifier>::family<QString> draftTranslationProvider;

} // namespace tavrin
