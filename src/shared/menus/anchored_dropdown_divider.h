#pragma once

#include <QList>
#include <QWidget>

namespace tavrin {

/// The hairline between menu rows: 1 px in the scheme's outline-variant colour.
class AnchoredDropdownDivider final : public QWidget {
    Q_OBJECT
public:
    explicit AnchoredDropdownDivider(QWidget *parent = nullptr);
    ~AnchoredDropdownDivider() override;

    /// The items with one divider between each pair of neighbours (n items
    /// give n − 1 dividers); fewer than two items come back unchanged.
    [[nodiscard]] static QList<QWidget *> interleave(const QList<QWidget *> &items);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrin
