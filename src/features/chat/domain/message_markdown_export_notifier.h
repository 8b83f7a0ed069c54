#pragma once

#include "core/async/alive_guard.h"
#include "core/state/state_notifier.h"
#include "features/chat/domain/chat_message.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

enum class MessageMarkdownExportFailure : quint8 { contentUnavailable, writeFailed };

struct MessageMarkdownExportState {
    std::optional<QString> exportingMessageId;
    /// The last export wrote its file; shown once, then acknowledged.
    bool justSaved = false;
    std::optional<MessageMarkdownExportFailure> failure;

    bool operator==(const MessageMarkdownExportState &) const = default;
};

/// Where an export finds its message: among the room's loaded messages, and
/// the full text of one whose body was cut short.
class MarkdownExportMessageSource {
public:
    MarkdownExportMessageSource() = default;
    MarkdownExportMessageSource(const MarkdownExportMessageSource &) = delete;
    MarkdownExportMessageSource &operator=(const MarkdownExportMessageSource &) = delete;
    virtual ~MarkdownExportMessageSource();
    [[nodiscard]] virtual std::optional<ChatMessage> loadedMessage(const QString &messageId) = 0;
    /// The message again after its full text was fetched; none when that failed.
    [[nodiscard]] virtual QCoro::Task<std::optional<ChatMessage>>
    fullMessage(QString messageId) = 0;
};

/// Writes bytes as identifier + time + "." + extension in the downloads
/// folder's "Files"; answers whether it did (SaveFileUtil::saveFileSilently).
using MarkdownFileSaver =
    std::function<QCoro::Task<bool>(QByteArray bytes, QString extension, QString identifier)>;

/// Exports report messages of one conversation as Markdown files, one at a
/// time. UI thread.
class MessageMarkdownExportNotifier final : public StateNotifier<MessageMarkdownExportState> {
public:
    MessageMarkdownExportNotifier(std::shared_ptr<MarkdownExportMessageSource> source,
                                  MarkdownFileSaver save, QString slug);

    /// Ignored while another export of this conversation runs.
    [[nodiscard]] QCoro::Task<> exportMessage(QString attachmentsLabel, QString messageId);
    void acknowledgeResult();

private:
    void fail(const QString &messageId, MessageMarkdownExportFailure failure);

    std::shared_ptr<MarkdownExportMessageSource> m_source;
    MarkdownFileSaver m_save;
    QString m_slug;
    AliveGuard m_alive;
};

} // namespace tavrin
