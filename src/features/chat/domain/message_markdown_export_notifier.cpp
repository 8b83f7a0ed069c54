/*
 * Runs one Markdown export at a time and publishes its progress as state. An export takes the
 * loaded message, fetches the full text if it was cut short, builds the Markdown and hands the
 * bytes to the saver. The id in the state marks a running export and blocks a second one, so each
 * ending on a live notifier has to clear it.
 */
#include "features/chat/domain/message_markdown_export_notifier.h"

#include "core/logging/dev_log.h"
#include "features/chat/domain/media_gallery_logging.h"
#include "features/chat/domain/message_markdown_export.h"

namespace tavrin {

constexpr QStringView kMarkdownExportComponent = u"MessageMarkdownExport";

MarkdownExportMessageSource::~MarkdownExportMessageSource() = default;

MessageMarkdownExportNotifier::MessageMarkdownExportNotifier(
    std::shared_ptr<MarkdownExportMessageSource> source, MarkdownFileSaver save, QString slug)
    : StateNotifier(MessageMarkdownExportState{})
    , m_source(std::move(source))
    , m_save(std::move(save))
    , m_slug(std::move(slug))
{
}

void MessageMarkdownExportNotifier::fail(const QString &messageId,
                                         MessageMarkdownExportFailure failure)
{
    devLog(lcChatAttachmentActions(), kMarkdownExportComponent,
           QStringLiteral("Markdown export failed for %1 (%2)").arg(messageId).arg(int(failure)));
    MessageMarkdownExportState next = state();
    next.exportingMessageId.reset();
    next.failure = failure;
    setState(std::move(next));
}

QCoro::Task<> MessageMarkdownExportNotifier::exportMessage(QString attachmentsLabel,
                                                           QString messageId)
{
    if (state().exportingMessageId)
        co_return;
    // Taken before the first suspension, so that after each co_await the coroutine can tell
    // whether the notifier still exists before it touches a member.
    const AliveToken exportAlive = m_alive.token();
    // A fresh state also drops the result of the previous export.
    setState(MessageMarkdownExportState{messageId, false, std::nullopt});

    // A local copy keeps the source alive while the fetch is suspended, even if the notifier is
    // destroyed meanwhile.
    const std::shared_ptr<MarkdownExportMessageSource> source = m_source;
    std::optional<ChatMessage> message = source->loadedMessage(messageId);
    if (!message) {
        fail(messageId, MessageMarkdownExportFailure::contentUnavailable);
        co_return;
    }
    if (message->seeMore) {
        auto full = source->fullMessage(messageId);
        message = co_await std::move(full);
        if (!exportAlive)
            co_return;
        // A message still cut short after the fetch counts as a failed fetch, so a partial text is
        // not exported.
        if (!message || message->seeMore) {
            // The room tells of its failed fetch; the export just ends.
            MessageMarkdownExportState next = state();
            next.exportingMessageId.reset();
            setState(std::move(next));
            co_return;
        }
    }
    const QString text = buildMessageMarkdown(attachmentsLabel, *message);
    const MarkdownFileSaver save = m_save;
    auto write = save(text.toUtf8(), QStringLiteral("md"), markdownExportIdentifier(*message));
    const bool saved = co_await std::move(write);
    if (!exportAlive)
        co_return;
    if (!saved) {
        fail(messageId, MessageMarkdownExportFailure::writeFailed);
        co_return;
    }
    devLog(lcChatAttachmentActions(), kMarkdownExportComponent,
           QStringLiteral("Exported message %1 as Markdown (%2 chars, conversation: %3)")
               .arg(messageId)
               .arg(text.size())
               .arg(m_slug));
    // Read again after the wait instead of reusing an older copy, as the state may have changed
    // meanwhile.
    MessageMarkdownExportState done = state();
    done.exportingMessageId.reset();
    done.justSaved = true;
    setState(std::move(done));
}

void MessageMarkdownExportNotifier::acknowledgeResult()
{
    // Clears only the result; the id of a running export stays, so the block on a second one
    // holds.
    MessageMarkdownExportState next = state();
    next.justSaved = false;
    next.failure.reset();
    setState(std::move(next));
}

} // namespace tavrin
