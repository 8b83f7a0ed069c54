#pragma once

#include "core/state/subscription.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QBoxLayout;
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

class AppLocalizations;
class ChoiceCard;
class CommonButton;
class ProviderContainer;

/// A settings section of cards for one account setting with a draft: a tap
/// picks a card, "Update" asks "Are you sure to change?" and saves, and a
/// saved change shows its toast. Drafts never change the application.
class SettingChoiceSection final : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(int index)> select;
        std::function<QCoro::Task<bool>()> update;
        std::function<QString(const AppLocalizations &)> savedText;
    };

    SettingChoiceSection(QString objectName, Actions actions, QWidget *parent = nullptr);
    ~SettingChoiceSection() override;

    [[nodiscard]] QLabel *title() const { return m_title; }
    [[nodiscard]] QLabel *subtitle() const { return m_subtitle; }
    [[nodiscard]] ChoiceCard *addCard(const QString &objectName);
    [[nodiscard]] const QList<ChoiceCard *> &cards() const { return m_cards; }
    /// Beside the cards (a preview), none by default.
    void setAside(QWidget *aside);

    /// Shows the state: the picked card, whether it differs, a save running
    /// and the last error (a new one is shown as a toast).
    void render(int draftIndex, bool hasChanges, bool isLoading,
                const std::optional<QString> &error);
    /// Keeps the section's subscription alive with it.
    void keep(Subscription subscription) { m_sub = std::move(subscription); }

private:
    [[nodiscard]] QCoro::Task<> confirmAndUpdate();

    Actions m_actions;
    QLabel *m_title;
    QLabel *m_subtitle;
    QBoxLayout *m_cardColumn;
    QBoxLayout *m_row;
    QList<ChoiceCard *> m_cards;
    CommonButton *m_update;
    std::optional<QString> m_lastError;
    Subscription m_sub;
};

/// The "Display Setting" section: four text sizes, each card previewing its
/// size, beside a preview at the picked size.
[[nodiscard]] SettingChoiceSection *createDisplaySettingSection(ProviderContainer &container,
                                                                QWidget *parent = nullptr);
/// The "Chat Setting" section: the conversation lists' order.
[[nodiscard]] SettingChoiceSection *createChatSettingSection(ProviderContainer &container,
                                                             QWidget *parent = nullptr);

} // namespace tavrin
