#pragma once

#include "shared/theme/text_style.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

/// A small icon tap target (close crosses of dialogs and sheets).
class IconTapButton final : public QAbstractButton {
    Q_OBJECT
public:
    IconTapButton(QString iconPath, QSize iconSize, std::optional<QColor> color,
                  QWidget *parent = nullptr);
    ~IconTapButton() override;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QSize m_iconSize;
    std::optional<QColor> m_color;
};

/// Fills `dialog` with the rounded surface of dialogs and returns the column
/// to lay the content out in.
[[nodiscard]] QVBoxLayout *dialogSurfaceColumn(QWidget *dialog, QMargins margins);

/// A label in the theme's font for a text role, in `color`.
[[nodiscard]] QLabel *kitLabel(const QString &text, const TextStyle &style, const QColor &color,
                               QWidget *parent = nullptr);

} // namespace tavrin
