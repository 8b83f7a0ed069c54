/*
 * Shows a token balance as text and, in a separate widget, as a bar. The label picks its layout
 * once in its constructor, from whether a quota exists, and builds its parts with the theme and
 * language of that moment. The bar paints a share it is given, which usedTokenShare can derive
 * from a quota and a used count.
 */
#include "shared/controls/balance_amount_label.h"

#include "l10n/app_localizations.h"
#include "shared/controls/control_metrics.h"
#include "shared/states/infinity_loop_view.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/palette_colours.h"
#include "shared/theme/theme_controller.h"
#include "utils/numbers/token_amount_formatter.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QLabel *part(const QString &text, qreal size, int weight, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(theme().font(size, QFont::Weight(weight)));
    setTextColour(label, theme().colors.primaryText);
    return label;
}

} // namespace

BalanceAmountLabel::BalanceAmountLabel(std::optional<qint64> quota, std::optional<qint64> remaining,
                                       Style style, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"balanceAmountLabel"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(theme().spacing.xxs);
    if (!quota) {
        // No quota: no limit on this provider's tokens.
        row->addWidget(new InfinityLoopView(theme().isDark()
                                                ? u"assets/jsons/infinity_loop_dark.json"_s
                                                : u"assets/jsons/infinity_loop.json"_s,
                                            controlMetrics().infinityIcon, this));
        // The catalogue is read once here, with no binding, so a later language switch does not
        // change this text.
        m_unit = part(AppLocalizations::of(parent ? parent : this).askUnlimited(), style.unitSize,
                      style.unitWeight, this);
        row->addWidget(m_unit);
    } else {
        // A remaining count of 0 is still a value and shows as 0; only a missing one falls back to
        // the quota.
        m_amount = part(TokenAmountFormatter::compact(remaining.value_or(*quota)), style.amountSize,
                        style.amountWeight, this);
        m_unit = part(u" Tk"_s, style.unitSize, style.unitWeight, this);
        // Bottoms aligned, the unit lifted by the difference of the descents:
        // the two texts share one baseline.
        const int lift =
            QFontMetrics(m_amount->font()).descent() - QFontMetrics(m_unit->font()).descent();
        // If the amount's descent is 5 px and the unit's 4, the unit gets a bottom margin of 1. A
        // negative margin is ruled out when the unit has the deeper descent.
        m_unit->setContentsMargins(0, 0, 0, qMax(0, lift));
        row->addWidget(m_amount, 0, Qt::AlignBottom);
        row->addWidget(m_unit, 0, Qt::AlignBottom);
    }
    row->addStretch(1);
}

BalanceAmountLabel::~BalanceAmountLabel() = default;

QString BalanceAmountLabel::text() const
{
    // m_amount is null without a quota, while both branches of the constructor set m_unit. The
    // unit text carries its own leading space, so the parts join directly.
    return (m_amount ? m_amount->text() : QString()) + m_unit->text();
}

// The share is stored as given and scales the fill width in paintEvent, so it is expected to lie
// within 0 to 1.
TokenShareBar::TokenShareBar(bool unlimited, double share, int height, qreal radius, QColor track,
                             QWidget *parent)
    : QWidget(parent)
    , m_unlimited(unlimited)
    , m_share(share)
    , m_radius(radius)
    , m_track(std::move(track))
{
    setFixedHeight(height);
    setObjectName(u"tokenShareBar"_s);
}

void TokenShareBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF box = rect();
    // An unlimited bar is filled over its full width, and neither the share nor the track colour
    // is used.
    if (m_unlimited) {
        QLinearGradient gradient(box.topLeft(), box.topRight());
        gradient.setColorAt(0, AppColors::brandDark());
        gradient.setColorAt(1, AppColors::brandLight());
        painter.setBrush(gradient);
        painter.drawRoundedRect(box, m_radius, m_radius);
        return;
    }
    painter.setBrush(m_track);
    painter.drawRoundedRect(box, m_radius, m_radius);
    painter.setBrush(theme().colors.brand);
    // Drawn over the track from the left edge: a share of 0.25 on a 200 px bar fills 50 px.
    painter.drawRoundedRect(QRectF(box.left(), box.top(), box.width() * m_share, box.height()),
                            m_radius, m_radius);
}

double usedTokenShare(std::optional<qint64> quota, qint64 used)
{
    if (!quota)
        return 1;
    // Checked before the division, which would otherwise divide by zero.
    if (*quota == 0)
        return 0;
    // 250 used of 1000 gives 0.25; use beyond the quota, such as 1500 of 1000, stays at 1, and a
    // negative count with a positive quota gives 0.
    return std::clamp(double(used) / double(*quota), 0.0, 1.0);
}

} // namespace tavrin

#include "moc_balance_amount_label.cpp"
