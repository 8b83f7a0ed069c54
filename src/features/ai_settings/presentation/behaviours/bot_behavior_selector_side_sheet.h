#pragma once

#include "features/ai_settings/domain/behaviours/bot_behavior_records.h"
#include "shared/states/view_binding.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;
class CommonTextField;
class ProviderContainer;

/// The sheet that renames a persona: "Update" is offered only for a name
/// that is not blank and not the one it opened with.
class EditNameSideSheet final : public QWidget {
    Q_OBJECT
public:
    explicit EditNameSideSheet(QString name, QWidget *parent = nullptr);
    ~EditNameSideSheet() override;

    /// The new name, trimmed; none when the sheet is closed without one.
    [[nodiscard]] static QCoro::Task<std::optional<QString>> show(QWidget *context, QString name);

    [[nodiscard]] CommonTextField *field() const { return m_field; }
    [[nodiscard]] CommonButton *updateButton() const { return m_update; }

private:
    [[nodiscard]] bool canSave() const;
    void submit();

    QString m_initial;
    CommonTextField *m_field = nullptr;
    CommonButton *m_update = nullptr;
};

/// The member's assistant persona: picture, name, the token balance of the
/// active AI behaviour, the option categories (working style and tone only
/// shown unless the company lets members choose), the behaviour's models and
/// "Update", which sends what changed. Choices not saved go with the sheet.
class BotBehaviorSelectorSideSheet final : public QWidget {
    Q_OBJECT
public:
    explicit BotBehaviorSelectorSideSheet(ProviderContainer &container, QWidget *parent = nullptr);
    ~BotBehaviorSelectorSideSheet() override;

    /// 30 % of a desktop-size window, the whole width of a narrower one.
    static void show(ProviderContainer &container, QWidget *context);

    [[nodiscard]] CommonButton *updateButton() const { return m_update; }
    [[nodiscard]] QString shownName() const;
    [[nodiscard]] const QHash<QString, QString> &selections() const { return m_selections; }
    [[nodiscard]] const QStringList &tones() const { return m_tones; }
    /// What "Update" would send now.
    [[nodiscard]] BotBehaviorSave pendingSave() const;
    [[nodiscard]] bool hasChanges() const;

    void select(const QString &key, const QString &value);
    void selectTone(const QString &value);
    void setName(const QString &name);

private:
    void render();
    void hydrate(const BotBehaviorResponse &response);
    [[nodiscard]] bool isIndividualMode() const;
    void renderHeader(const std::optional<ActiveAiBehavior> &gem);
    void renderBody(const std::optional<BotBehaviorResponse> &response);
    void updateButtonState();
    void openAvatarPicker();
    void openRename();
    [[nodiscard]] QCoro::Task<> save();

    ProviderContainer &m_container;
    bool m_hydrated = false;
    QHash<QString, QString> m_initialSelections;
    QStringList m_initialTones;
    QString m_initialName;
    std::optional<QString> m_initialProfileId;
    QString m_name;
    std::optional<QString> m_avatarUrl;
    std::optional<QString> m_profileId;
    std::optional<BotProfileType> m_profileType;
    QHash<QString, QString> m_selections;
    QStringList m_tones;
    bool m_saving = false;

    QWidget *m_header = nullptr;
    QVBoxLayout *m_headerColumn = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyColumn = nullptr;
    CommonButton *m_update = nullptr;
    ViewBinding m_binding;
};

} // namespace tavrin
