#pragma once

#include "features/ai_assistant/domain/chat_history_session.h"
#include "shared/states/view_binding.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {
class CommonSearchField;
class PaginatedListView;
class ProviderContainer;
} // namespace tavrin

namespace tavrin::ai_assistant {

/// What the history's rows and actions ask of the AI chat page.
struct AskHistoryActions {
    std::function<void(const ChatHistorySession &)> openSession;
    std::function<void()> newChat;
    std::function<void(const QString &sessionId)> deleteSession;
    std::function<void()> clearSessions;
};

/// One session of the history: its title and, with `withMenu`, the row's
/// menu (share, rename, pin and archive are not offered by the service yet;
/// delete asks first). The open session's row is tinted.
class AskHistoryRow final : public QWidget {
    Q_OBJECT
public:
    AskHistoryRow(ChatHistorySession session, bool selected, bool withMenu,
                  std::function<void()> open, std::function<void(const QString &)> onMenu,
                  QWidget *parent = nullptr);
    ~AskHistoryRow() override;

    [[nodiscard]] const ChatHistorySession &session() const { return m_session; }
    [[nodiscard]] bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ChatHistorySession m_session;
    bool m_selected;
    std::function<void()> m_open;
};

/// The desktop column left of a provider's chat: the token balance of the
/// member's behaviour for the provider, the search box, "New Chat" and
/// "Clear Session", and the provider's sessions, paged as they scroll. Folds
/// to a narrow strip; the fold and the query outlive it (session values).
class AskHistorySidebar final : public QWidget {
    Q_OBJECT
public:
    AskHistorySidebar(ProviderContainer &container, QString providerKey, AskHistoryActions actions,
                      QWidget *parent = nullptr);
    ~AskHistorySidebar() override;

    [[nodiscard]] const QString &providerKey() const { return m_providerKey; }
    [[nodiscard]] CommonSearchField *searchField() const { return m_search; }
    /// The session rows shown now.
    [[nodiscard]] QList<AskHistoryRow *> rows() const;
    [[nodiscard]] PaginatedListView *list() const { return m_list; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Body : quint8 { Loading, Error, Empty, Rows };

    void render();
    void build(bool collapsed);
    void renderBalance();
    void renderBody();
    void showBody(QWidget *body, Body kind);

    ProviderContainer &m_container;
    QString m_providerKey;
    AskHistoryActions m_actions;
    std::optional<bool> m_builtCollapsed;
    bool m_builtDark = false;
    QWidget *m_content = nullptr;
    CommonSearchField *m_search = nullptr;
    QWidget *m_balanceSlot = nullptr;
    QWidget *m_clearPill = nullptr;
    QLabel *m_heading = nullptr;
    QVBoxLayout *m_bodyColumn = nullptr;
    QWidget *m_body = nullptr;
    PaginatedListView *m_list = nullptr;
    std::optional<Body> m_bodyKind;
    /// What the shown rows were built from.
    QList<ChatHistorySession> m_shownSessions;
    std::optional<QString> m_shownSelection;
    QString m_shownBalance;
    bool m_shownLoadingMore = false;
    std::optional<QString> m_shownLoadMoreError;
    ViewBinding m_binding;
};

/// The narrow form of the history, pushed as a page from the app bar: search,
/// "New Chat", "Deep Research" and the chosen provider's loaded sessions.
class AskHistoryPage final : public QWidget {
    Q_OBJECT
public:
    AskHistoryPage(ProviderContainer &container, AskHistoryActions actions,
                   QWidget *parent = nullptr);
    ~AskHistoryPage() override;

    [[nodiscard]] CommonSearchField *searchField() const { return m_search; }
    [[nodiscard]] QList<AskHistoryRow *> rows() const;

private:
    void render();
    void close();
    void watchChosenProvider();

    ProviderContainer &m_container;
    AskHistoryActions m_actions;
    QSet<QString> m_watchedKeys;
    CommonSearchField *m_search = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_newChatText = nullptr;
    QLabel *m_deepResearchText = nullptr;
    QVBoxLayout *m_listColumn = nullptr;
    QWidget *m_listContent = nullptr;
    ViewBinding m_binding;
};

} // namespace tavrin::ai_assistant
