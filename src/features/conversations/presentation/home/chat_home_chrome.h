#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

namespace tavrin {

class AppLocalizations;

/// The four tabs (Chat, Client, Report, Collection) with the unread count
/// pills of the first three. Tabs switch by click or Left/Right.
class ChatReportTabBar final : public QWidget {
    Q_OBJECT
public:
    explicit ChatReportTabBar(bool desktop, QWidget *parent = nullptr);
    ~ChatReportTabBar() override;

    void setCounts(qint64 chat, qint64 client, qint64 report);
    void setCurrent(int index);
    [[nodiscard]] int current() const { return m_current; }
    /// The pill text of a tab, empty when it shows none.
    [[nodiscard]] QString pillText(int index) const;
    [[nodiscard]] QRect tabRect(int index) const;

    std::function<void(int)> onSelect;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_desktop;
    int m_current = 0;
    std::array<qint64, 4> m_counts{};
};

/// A painted icon that runs an action; the bell variant carries a count.
class HomeIconButton final : public QAbstractButton {
    Q_OBJECT
public:
    HomeIconButton(QString icon, int iconSize, std::function<void()> action,
                   QWidget *parent = nullptr);
    ~HomeIconButton() override;

    void setBadgeCount(qint64 count);
    /// "99+" from 100 on, empty without a badge.
    [[nodiscard]] QString badgeText() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    int m_iconSize;
    qint64 m_badge = 0;
};

/// The list's empty state: "no matching conversations" when the list holds
/// some (a search matched none), else "no conversations yet" with an
/// optional create button.
[[nodiscard]] QWidget *conversationEmptyView(const AppLocalizations &l10n,
                                             bool listHasConversations,
                                             std::function<void()> create, QWidget *parent);
/// The list's error state with its retry.
[[nodiscard]] QWidget *conversationErrorView(const AppLocalizations &l10n, const QString &error,
                                             std::function<void()> retry, QWidget *parent);
/// The desktop panel with nothing to show.
[[nodiscard]] QWidget *conversationDetailEmptyView(const AppLocalizations &l10n, QWidget *parent);
/// A slot whose area has no page yet: says so, shows no data.
[[nodiscard]] QWidget *homeSlotPlaceholder(const AppLocalizations &l10n, const QString &title,
                                           QWidget *parent);

} // namespace tavrin
