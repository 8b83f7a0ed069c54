#pragma once

#include "shared/states/view_binding.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QPainter;
class QRectF;
QT_END_NAMESPACE

namespace tavrin {
class CommonButton;
class ProviderContainer;
} // namespace tavrin

namespace tavrin::ai_assistant {

/// What a cleanup picker yields: everything now, or a schedule.
enum class CleanupChoice : quint8 { Now, Week, Month };

/// "Delete After 1 Week", "Delete After 1 Month" or "Clean Now" (the same
/// English in both languages).
[[nodiscard]] QString cleanupChoiceLabel(CleanupChoice choice);
[[nodiscard]] QString cleanupChoiceIcon(CleanupChoice choice);

/// The cleanup button's menu under `anchor`: the two schedules (only for the
/// built-in assistant) and "Clean Now". `onChosen` runs with the choice; a
/// dismissal runs nothing.
void openCleanupMenu(QWidget *anchor, bool builtIn, std::function<void(CleanupChoice)> onChosen);

/// A red dashed outline, rounded 8, 6 on and 4 off.
void paintDashedRoundedBorder(QPainter &painter, const QRectF &box);

/// The right-hand sheet that says what a cleanup will do and asks to go on.
class CleanupScheduleSideSheet final : public QWidget {
    Q_OBJECT
public:
    explicit CleanupScheduleSideSheet(CleanupChoice choice, QWidget *parent = nullptr);
    ~CleanupScheduleSideSheet() override;

    /// The choice once "Confirm" is pressed; none for the back row or a tap
    /// beside the sheet.
    [[nodiscard]] static QCoro::Task<std::optional<CleanupChoice>> show(QWidget *context,
                                                                        CleanupChoice choice);

private:
    CleanupChoice m_choice;
};

/// The narrow windows' cleanup page: a tile per choice (the schedules only
/// for the built-in assistant, the known schedule chosen at first) and
/// "Confirm", which closes the page and hands the choice on.
class AskMobileCleanupPage final : public QWidget {
    Q_OBJECT
public:
    AskMobileCleanupPage(ProviderContainer &container, std::function<void(CleanupChoice)> onConfirm,
                         QWidget *parent = nullptr);
    ~AskMobileCleanupPage() override;

    [[nodiscard]] const std::optional<CleanupChoice> &selection() const { return m_selection; }
    void select(CleanupChoice choice);

private:
    void render();
    void confirm();

    ProviderContainer &m_container;
    std::function<void(CleanupChoice)> m_onConfirm;
    std::optional<CleanupChoice> m_selection;
    bool m_preselected = false;
    QWidget *m_content = nullptr;
    ViewBinding m_binding;
};

} // namespace tavrin::ai_assistant
