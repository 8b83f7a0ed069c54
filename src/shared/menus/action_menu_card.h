#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace tavrin {

class AppTheme;

/// One row of an ActionMenuCard.
struct ActionMenuRow {
    QString name;  ///< the row's object name
    QString icon;  ///< a picture of the bundle
    QString label; ///< in the window's language
    std::function<void()> action;
    bool destructive = false;
};

/// The sizes of an action menu card, by role.
struct ActionMenuMetrics {
    int rowHeight = 44;
    int padding = 8;    ///< above the first row and below the last
    int edge = 8;       ///< kept clear between the card and the window's edge
    int gap = 4;        ///< between the card and what it belongs to
    int shadowSpan = 6; ///< room around the card for its shadow
};

[[nodiscard]] inline ActionMenuMetrics actionMenuMetrics(const AppTheme &)
{
    return {};
}

/// A raised card of actions, one row each: the icon in the muted colour and
/// the label, a destructive row in the error colour, the row under the
/// pointer tinted. A row is a button (click, Space or Return): the card emits
/// `chosen` first (its host closes it), then runs the row's action. Up and
/// Down move between the rows. The card paints its own shadow inside its
/// margins; `cardRect()` is the card itself.
class ActionMenuCard final : public QWidget {
    Q_OBJECT
public:
    ActionMenuCard(QList<ActionMenuRow> rows, int width, QWidget *parent = nullptr);
    ~ActionMenuCard() override;

    [[nodiscard]] QStringList rowNames() const;
    /// The card inside the shadow's margins, in the widget's coordinates.
    [[nodiscard]] QRect cardRect() const;
    /// The widget's size for `rowCount` rows of a card `width` wide.
    [[nodiscard]] static QSize sizeFor(int rowCount, int width);

    [[nodiscard]] QSize sizeHint() const override;

signals:
    /// A row was chosen; emitted before its action runs.
    void chosen();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QList<ActionMenuRow> m_rows;
    int m_width;
};

/// Where a menu card of `menu` size opens for what it belongs to (`subject`,
/// a message's bubble) in an overlay of `overlay` size, the user having
/// pointed at `pointer`; all in the overlay's coordinates. The card never
/// covers its subject while the overlay has room elsewhere:
/// - under the subject, or over it when the room below is short and the room
///   above larger (AnchoredMenuPlacement's test), `gap` away, starting at the
///   pointer's x and kept `edge` inside the overlay;
/// - when it fits on neither side (a tall subject), beside it at the
///   pointer's height, on the side with room;
/// - only when no side has room, at the pointer, kept inside the overlay.
[[nodiscard]] QRect menuRectOffSubject(QRect subject, QSize menu, QSize overlay, QPoint pointer,
                                       int gap, int edge);

} // namespace tavrin
