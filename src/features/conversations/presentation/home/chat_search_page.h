#pragma once

#include "core/socket/routing/conversation_list_key.h"
#include "shared/states/view_binding.h"

#include <QWidget>

#include <array>

QT_BEGIN_NAMESPACE
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class ConversationListView;
class ProviderContainer;

/// The full-screen search of narrow windows: one query over the chats, the
/// client conversations and the reports, shown in three sections. A blank
/// query shows the idle view.
class ChatSearchPage final : public QWidget {
    Q_OBJECT
public:
    explicit ChatSearchPage(ProviderContainer &container, QWidget *parent = nullptr);
    ~ChatSearchPage() override;

    [[nodiscard]] QLineEdit *field() const { return m_field; }
    /// The section list of 0 chats, 1 clients, 2 reports.
    [[nodiscard]] ConversationListView *section(int index) const;

private:
    void render();
    void runSearch(const QString &query);
    [[nodiscard]] std::array<ConversationListKey, 3> keys() const;

    ProviderContainer &m_container;
    QString m_query;
    QLineEdit *m_field;
    QStackedWidget *m_body;
    QWidget *m_idle;
    QWidget *m_loading;
    QWidget *m_results;
    QWidget *m_errorHolder;
    QWidget *m_errorView = nullptr;
    QString m_errorText;
    QWidget *m_none;
    std::array<QWidget *, 3> m_headers{};
    std::array<ConversationListView *, 3> m_sections{};
    ViewBinding m_binding;
};

} // namespace tavrin
