#pragma once

#include "shared/feedback/app_toast.h"

#include <QAbstractButton>
#include <QString>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QScrollArea;
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

struct TextStyle;

namespace ai_behaviour_view {

/// An SVG icon that runs an action on a click, with the click cursor.
class IconAction final : public QAbstractButton {
    Q_OBJECT
public:
    IconAction(QString iconPath, int side, std::optional<QColor> color,
               std::function<void()> action, QWidget *parent = nullptr);
    void setIconColor(std::optional<QColor> color);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_path;
    int m_side;
    std::optional<QColor> m_color;
};

[[nodiscard]] QLabel *label(const QString &name, const TextStyle &style, const QColor &color,
                            QWidget *parent);
/// `content` in a frameless scrolling area that lets the sheet's surface
/// show through.
[[nodiscard]] QScrollArea *scrolling(QWidget *content, QWidget *parent);

/// The looks of an error and a success toast.
[[nodiscard]] AppToast::Options errorToast();
[[nodiscard]] AppToast::Options successToast();

/// Closes the route `widget` stands in with `result`.
void closeRouteOf(QWidget *widget, std::optional<QVariant> result = std::nullopt);

} // namespace ai_behaviour_view

} // namespace tavrin
