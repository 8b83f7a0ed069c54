#pragma once

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QColor;
class QLabel;
class QScrollArea;

namespace tavrin {

class AppTheme;

void chatSheetTextColor(QLabel *label, const QColor &color);
/// A plain-text label named `name`.
[[nodiscard]] QLabel *chatSheetLabel(QWidget *parent, const QString &name);
/// The list area of a sheet on the theme's surface (not the platform's base).
void chatSheetSurface(QScrollArea *scroll, QWidget *content, const AppTheme &theme);
/// Closes the route `sheet` stands in, with `messageId` when given.
void closeChatSheet(QWidget *sheet, std::optional<QString> messageId = std::nullopt);

/// A card that runs `onTap` on a left click inside it.
class ChatSheetTapCard final : public QWidget {
    Q_OBJECT
public:
    ChatSheetTapCard(std::function<void()> onTap, QWidget *parent);
    ~ChatSheetTapCard() override;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onTap;
};

/// Shows `sheet` from the right (35 % of a desktop window, else the full
/// width); completes with the message id it closed with, or none.
[[nodiscard]] QCoro::Task<std::optional<QString>> showChatSideSheet(QWidget *sheet,
                                                                    QWidget *context);

} // namespace tavrin
