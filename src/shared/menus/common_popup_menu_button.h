#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

#include <QMenu>

namespace tavrin {

/// One row of a popup menu: an SVG icon and a label, tinted together.
struct CommonPopupMenuEntry {
    QVariant value;
    QString label;
    QString icon;
    /// Default the scheme's on-surface colour.
    std::optional<QColor> color;
    /// The icon keeps the picture's own colours instead of taking `color`.
    bool iconOwnColours = false;
};

/// Opens the toolkit's popup menu of `entries` (icon-and-label rows separated
/// by hairlines) with its top left at `globalPos`, owned by `parent`, and
/// closes it when a row is chosen, after handing its value to `onSelected`.
QMenu *openCommonPopupMenu(QWidget *parent, QPoint globalPos,
                           const QList<CommonPopupMenuEntry> &entries,
                           std::function<void(const QVariant &)> onSelected, qreal radius = 8,
                           int iconSize = 18);

/// A row of the popup menu, 48 high: the icon (`iconSize` square, in
/// `iconColor`), a gap of 10 and the label at 14 px, weight 500.
class CommonPopupMenuItem final : public QWidget {
    Q_OBJECT
public:
    CommonPopupMenuItem(QColor color, QString label, QString icon, QVariant value,
                        std::optional<QColor> iconColor = std::nullopt, int iconSize = 18,
                        QWidget *parent = nullptr);
    ~CommonPopupMenuItem() override;

    [[nodiscard]] const QVariant &value() const { return m_value; }
    [[nodiscard]] const QString &label() const { return m_label; }
    [[nodiscard]] QColor color() const { return m_color; }
    void setIconOwnColours(bool own) { m_iconOwnColours = own; }
    [[nodiscard]] QSize sizeHint() const override;

signals:
    void chosen(const QVariant &value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor m_color;
    QString m_label;
    QString m_icon;
    QVariant m_value;
    std::optional<QColor> m_iconColor;
    int m_iconSize;
    bool m_iconOwnColours = false;
};

/// The three-dots button that opens the toolkit's popup menu of icon-and-label
/// rows separated by hairlines. With no entries it draws nothing.
class CommonPopupMenuButton final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QList<CommonPopupMenuEntry> entries;
        std::function<void(const QVariant &)> onSelected;
        QString icon = QStringLiteral("assets/svgs/three_dots_icon.svg");
        int iconSize = 18;
        qreal menuRadius = 8;
    };

    explicit CommonPopupMenuButton(Options options, QWidget *parent = nullptr);
    ~CommonPopupMenuButton() override;

    /// Opens the menu under the button (items are built afresh).
    void openMenu();
    /// The open menu, or nullptr.
    [[nodiscard]] QMenu *menu() const { return m_menu; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Options m_options;
    QPointer<QMenu> m_menu;
};

} // namespace tavrin
