/*
 * Shows a token balance as a row of labels and supplies the helpers that find a provider's quota
 * line and turn its usage into a fraction. A missing quota means unlimited throughout: the row
 * then shows an infinity icon with a word instead of an amount, and the used share is reported as
 * 1. The row is built once in the constructor, so a new balance needs a new widget.
 */
#include "features/ai_assistant/presentation/balance_amount_label.h"

#include "features/ai_settings/domain/behaviours/bot_behavior_records.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/theme/palette_colours.h"
#include "shared/theme/theme_controller.h"
#include "utils/numbers/token_amount_formatter.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

namespace {

QLabel *part(const QString &text, int size, int weight, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(theme().font(size, QFont::Weight(weight)));
    setTextColour(label, theme().colors.primaryText);
    return label;
}

} // namespace

BalanceAmountLabel::BalanceAmountLabel(std::optional<qint64> quota,
                                       std::optional<qint64> remaining, Style style,
                                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"balanceAmountLabel"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    if (!quota) {
        // No quota: no limit on this provider's tokens.
        row->addWidget(new CommonSvg(u"assets/svgs/infinity_icon.svg"_s, QSize(40, 40),
                                     theme().colors.brand, this));
        m_unit = part(AppLocalizations::of(parent ? parent : this).askUnlimited(), style.unitSize,
                      style.unitWeight, this);
        row->addWidget(m_unit);
    } else {
        // Without a remaining figure the full quota is shown: quota 5000 and no remaining formats
        // 5000, while remaining 1200 formats 1200.
        m_amount = part(TokenAmountFormatter::compact(remaining.value_or(*quota)),
                        style.amountSize, style.amountWeight, this);
        m_unit = part(u" Tk"_s, style.unitSize, style.unitWeight, this);
        // Amount and unit can differ in size, so both sit on the text baseline.
        row->addWidget(m_amount, 0, Qt::AlignBaseline);
        row->addWidget(m_unit, 0, Qt::AlignBaseline);
    }
    row->addStretch(1);
}

BalanceAmountLabel::~BalanceAmountLabel() = default;

// Joins what the row displays. m_amount is created only when there is a quota, so an unlimited
// balance gives just the unit text.
QString BalanceAmountLabel::text() const
{
    return (m_amount ? m_amount->text() : QString()) + m_unit->text();
}

// Returns a copy of the first line whose provider matches, or nothing when the response is absent
// or has no such line.
std::optional<BotBehaviorProvider> quotaLineFor(const std::optional<BotBehaviorResponse> &response,
                                                const QString &providerKey)
{
    if (!response)
        return std::nullopt;
    for (const BotBehaviorProvider &line : response->providers) {
        if (line.provider == providerKey)
            return line;
    }
    return std::nullopt;
}

// Yields a fraction from 0 to 1: 50 used of 200 gives 0.25, and 300 of 200 is capped at 1. A quota
// of zero is answered before the division.
double usedTokenShare(std::optional<qint64> quota, qint64 used)
{
    if (!quota)
        return 1;
    if (*quota == 0)
        return 0;
    return std::clamp(double(used) / double(*quota), 0.0, 1.0);
}

} // namespace tavrin::ai_assistant

#include "moc_balance_amount_label.cpp"
