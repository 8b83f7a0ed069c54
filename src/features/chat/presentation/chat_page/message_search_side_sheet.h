#pragma once

#include "core/state/subscription.h"
#include "core/time/timer_handle.h"
#include "features/chat/presentation/message_search_notifier.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tavrin {

class CommonSearchField;
class ProviderContainer;
class TabController;
struct Attachment;

/// True when the attachment's name (or, without one, its address) ends in a
/// video extension; a query part after "?" is ignored.
[[nodiscard]] bool isVideoAttachment(const Attachment &attachment);

/// The in-chat search: a title with a close cross, the search field, four
/// tabs (messages, files, images and videos, links) and the tab's results.
/// Typing waits 500 ms on the container's clock before it searches; the last
/// query and tab are kept per conversation, so a reopened sheet restores
/// them. A tap on a result closes the sheet's route with the message id.
class MessageSearchSideSheet final : public QWidget {
    Q_OBJECT
public:
    enum class Body : quint8 { Prompt, Loading, Error, Empty, Results };

    MessageSearchSideSheet(ProviderContainer &container, QString slug, QWidget *parent = nullptr);
    ~MessageSearchSideSheet() override;

    [[nodiscard]] Body body() const { return m_body; }
    [[nodiscard]] MessageSearchTab tab() const { return m_tab; }
    [[nodiscard]] const QString &query() const { return m_query; }
    [[nodiscard]] bool isPending() const { return m_pending; }
    /// The cards shown (messages, or attachments on the file and media tabs).
    [[nodiscard]] int cardCount() const { return m_cardCount; }
    [[nodiscard]] CommonSearchField *searchField() const { return m_field; }

    void selectTab(MessageSearchTab tab);
    /// Closes the route with `messageId` (a card's tap).
    void pick(const QString &messageId);

private:
    [[nodiscard]] MessageSearchNotifier &activeNotifier() const;
    void listenToTab();
    void performSearch(const QString &text);
    void clearSearch();
    void rememberView();
    void onScroll(int value);
    void render();
    void rebuildCards(const MessageState &state);
    [[nodiscard]] QString noResultsSubtitle() const;

    ProviderContainer &m_container;
    QString m_slug;
    QString m_query;
    MessageSearchTab m_tab = MessageSearchTab::Message;
    bool m_pending = false;
    Body m_body = Body::Prompt;
    int m_cardCount = 0;

    CommonSearchField *m_field = nullptr;
    TabController *m_tabs = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_promptText = nullptr;
    QLabel *m_errorText = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptySubtitle = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_cards = nullptr;
    QVBoxLayout *m_cardsLayout = nullptr;
    QWidget *m_moreIndicator = nullptr;

    TimerHandle m_debounce;
    Subscription m_searchSub;
};

/// Opens the search over `context`'s navigator (35 % of a desktop window's
/// width, the full width otherwise); completes with the picked message id,
/// or none when the sheet was closed.
[[nodiscard]] QCoro::Task<std::optional<QString>>
showMessageSearchSideSheet(ProviderContainer &container, QString slug, QWidget *context);

} // namespace tavrin
