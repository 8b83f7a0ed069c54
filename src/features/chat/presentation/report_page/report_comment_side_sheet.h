#pragma once

#include "core/state/subscription.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/presentation/composer/member_mention_list.h"
#include "features/chat/presentation/report_page/report_page_rules.h"
#include "shared/states/view_binding.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

class QLineEdit;
class QVBoxLayout;

namespace tavrin {

class ProviderContainer;
struct CommentResponse;

/// The comment thread of one report, kept live by the session's thread
/// state: add, edit one's own inline, delete it, and like any comment. What
/// the user typed stays in the field until the service took it: a refused
/// post or edit leaves the text (and the edit) as they were, with the
/// service's message. "@" offers the conversation's members; only the
/// members picked there are sent as mentions, and typed text that looks like
/// a mention token stays text.
class ReportCommentSideSheet final : public QWidget {
    Q_OBJECT
public:
    ReportCommentSideSheet(ProviderContainer &container, ChatMessage report, QString slug,
                           QWidget *parent = nullptr);
    ~ReportCommentSideSheet() override;

    [[nodiscard]] QLineEdit *input() const { return m_input; }
    /// The "@" list of members, shown while the picker is open.
    [[nodiscard]] QWidget *memberList() const;
    /// The members picked for the text in the field, until it is sent.
    [[nodiscard]] const QList<ReportCommentMention> &pickedMentions() const { return m_picked; }
    /// The comment being edited inline, none while a new one is written.
    [[nodiscard]] const std::optional<QString> &editingId() const { return m_editingId; }
    /// What the send button does: posts the field, or saves the edit.
    [[nodiscard]] QCoro::Task<> submit();
    void startEdit(const CommentResponse &comment);
    void cancelEdit();

private:
    bool eventFilter(QObject *watched, QEvent *event) override;

    void renderList();
    void renderInput();
    [[nodiscard]] MentionInputKey mentionKey() const;
    void updateMentions();
    /// The highlighted member goes into the field in place of "@" and its query.
    void acceptMention();
    [[nodiscard]] QWidget *buildComment(const CommentResponse &comment, QWidget *parent);
    [[nodiscard]] static QCoro::Task<> runDelete(QPointer<ReportCommentSideSheet> self,
                                                 QString commentId);

    ProviderContainer &m_container;
    ChatMessage m_report;
    QString m_slug;
    std::optional<QString> m_editingId;
    /// The thread told a refusal since the last submit began (its error is
    /// cleared once shown, so the submit cannot read it afterwards).
    bool m_refusedSinceSubmit = false;
    QWidget *m_listHost = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QLineEdit *m_input = nullptr;
    QWidget *m_send = nullptr;
    QWidget *m_cancelEdit = nullptr;
    QList<ReportCommentMention> m_picked;
    ViewBinding m_binding;
    // Declared last: their callbacks touch everything above.
    std::unique_ptr<MemberMentionList> m_members;
    Subscription m_threadSub;
};

/// The thread: 35 % wide from the right on desktop windows, the full width otherwise.
[[nodiscard]] QCoro::Task<> showReportComments(ProviderContainer &container, ChatMessage report,
                                               QString slug, QWidget *context);

} // namespace tavrin
