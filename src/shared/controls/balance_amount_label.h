#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

/// A provider's tokens left: the remaining count (or the quota when the
/// service gives none) in compact form followed by " Tk", or, with no quota,
/// the infinity mark and "Unlimited".
class BalanceAmountLabel final : public QWidget {
    Q_OBJECT
public:
    /// Text sizes as a text role gives them (logical pixels before the text
    /// scale) and weights.
    struct Style {
        qreal amountSize = 20;
        qreal unitSize = 16;
        int amountWeight = 500;
        int unitWeight = 500;
    };
    BalanceAmountLabel(std::optional<qint64> quota, std::optional<qint64> remaining, Style style,
                       QWidget *parent = nullptr);
    ~BalanceAmountLabel() override;

    /// What the label reads, e.g. "1.9K Tk" or "Unlimited".
    [[nodiscard]] QString text() const;

private:
    QLabel *m_amount = nullptr;
    QLabel *m_unit = nullptr;
};

/// The bar under a token balance: filled with the brand gradient when there
/// is no limit, else the used share in the brand colour over `track`.
class TokenShareBar final : public QWidget {
public:
    TokenShareBar(bool unlimited, double share, int height, qreal radius, QColor track,
                  QWidget *parent = nullptr);

    [[nodiscard]] double share() const { return m_share; }
    [[nodiscard]] bool isUnlimited() const { return m_unlimited; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_unlimited;
    double m_share;
    qreal m_radius;
    QColor m_track;
};

/// The share of a quota used, from 0 to 1: 1 with no limit, 0 for a quota of 0.
[[nodiscard]] double usedTokenShare(std::optional<qint64> quota, qint64 used);

} // namespace tavrin
