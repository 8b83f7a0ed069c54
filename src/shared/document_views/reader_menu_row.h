#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QWidget>

namespace tavrin {

class AppTheme;
class AppLoadingIndicator;

/// The look shared by the reader's popup menus, in the light and the dark theme.
struct ReaderMenuSurface {
    QColor background;
    QColor outline;
    qreal radius = 8;

    /// The outlined shape of a menu filling `box`.
    [[nodiscard]] QPainterPath shape(const QRectF &box) const;
};

[[nodiscard]] ReaderMenuSurface readerMenuSurface(const AppTheme &theme);

/// One popup menu entry: a 20 × 20 leading box with the icon, or a small
/// spinner while busy, then the label on one line, cut with an ellipsis.
/// A disabled row draws both in the theme's disabled colour.
class ReaderMenuRow final : public QWidget {
    Q_OBJECT
public:
    ReaderMenuRow(QString icon, QString label, bool busy = false, QWidget *parent = nullptr);
    ~ReaderMenuRow() override;

    static constexpr int kLeadingSide = 20;

    void setBusy(bool busy);
    [[nodiscard]] bool isBusy() const { return m_busy; }
    [[nodiscard]] const QString &label() const { return m_label; }
    /// The label as drawn into the current width.
    [[nodiscard]] QString shownLabel() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] QRect labelRect() const;
    [[nodiscard]] QRect leadingRect() const;

    QString m_icon;
    QString m_label;
    bool m_busy;
    AppLoadingIndicator *m_spinner;
};

} // namespace tavrin
