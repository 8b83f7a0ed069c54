#pragma once

#include "features/chat/domain/conversation.h"
#include "shared/states/view_binding.h"

#include <QWidget>

#include <QCoroTask>

QT_BEGIN_NAMESPACE
class QLabel;
class QLineEdit;
class QStackedWidget;
QT_END_NAMESPACE

namespace tavrin {

class ConversationListView;
class ProviderContainer;

/// The archived conversations: on desktop windows a 360-wide list beside the
/// shown conversation (the selected one, else the first); on narrower ones
/// the list alone, a row pushing its detail. The detail reads the messages
/// through the conversation page in read-only form under the "Archive
/// Conversation" watermark, and restores through the confirmation sheet.
class ArchivedChatsView final : public QWidget {
    Q_OBJECT
public:
    explicit ArchivedChatsView(ProviderContainer &container, QWidget *parent = nullptr);
    ~ArchivedChatsView() override;

    static constexpr int kListWidth = 360;

    [[nodiscard]] ConversationListView *list() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void toggleSearch();
    void showDetail(const std::optional<Conversation> &conversation);

    ProviderContainer &m_container;
    QWidget *m_column;
    QLabel *m_title;
    QLineEdit *m_search;
    QStackedWidget *m_body;
    ConversationListView *m_list;
    QWidget *m_stateHolder;
    QWidget *m_stateView = nullptr;
    QString m_stateSignature;
    QWidget *m_rule;
    QWidget *m_detailHost;
    QWidget *m_detail = nullptr;
    QString m_detailSignature;
    bool m_searchOpen = false;
    ViewBinding m_binding;
};

/// One archived conversation: its header with the restore button, then its
/// messages, read-only, under the watermark. `mobile` adds a back button and
/// closes the page once restored.
class ArchivedDetailView final : public QWidget {
    Q_OBJECT
public:
    ArchivedDetailView(ProviderContainer &container, Conversation conversation, bool mobile,
                       QWidget *parent = nullptr);
    ~ArchivedDetailView() override;

    /// "Archive Conversation", then three spaces and the archive date when known.
    [[nodiscard]] static QString watermarkText(const class AppLocalizations &l10n,
                                               const Conversation &conversation);

private:
    [[nodiscard]] QCoro::Task<> restore();

    ProviderContainer &m_container;
    Conversation m_conversation;
    bool m_mobile;
};

} // namespace tavrin
