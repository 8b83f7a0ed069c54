/*
 * Builds a policy card from its options and paints its frame by hand. The constructor settles the
 * labels, the radio and their colours from the chosen state and the theme at that moment, while
 * the frame reads the theme at each paint. A click runs through select() to the caller's callback
 * and leaves the card's own state as it was, so a new choice shows only on a newly built card.
 */
#include "shared/lists/policy_option_card.h"

#include "shared/controls/common_radio.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Left indent of the body and bullets on a card with a radio; the preview form has no radio and
// uses 0.
constexpr int kPolicyIndent = 32;

// The card's radio: a ring, filled in the active colour while chosen.
class PolicyRadio final : public QWidget {
public:
    PolicyRadio(bool checked, QColor active)
        : m_checked(checked)
        , m_active(std::move(active))
    {
        setObjectName(u"policyRadio"_s);
        setFixedSize(theme().iconSize.md, theme().iconSize.md);
        // Set once, as the checked state is fixed for the life of the widget.
        setAccessibleName(checked ? u"checked"_s : u"unchecked"_s);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintRadioMark(p, QRectF(rect()), m_checked ? m_active : theme().scheme.onSurfaceVariant,
                       m_checked);
    }

private:
    bool m_checked;
    QColor m_active;
};

} // namespace

PolicyOptionCard::PolicyOptionCard(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(u"policyOptionCard"_s);
    const AppTheme &t = theme();
    const bool chosen = isChosen();
    const bool dark = t.isDark();
    const QColor titleColor =
        chosen ? (dark ? AppColors::white() : AppColors::brandLight()) : t.colors.primaryText;
    // The title's colour again, as #rrggbb text for the style attribute of the bullet leads.
    const QString leadColor =
        (chosen ? (dark ? AppColors::white() : AppColors::brandLight()) : t.colors.primaryText)
            .name(QColor::HexRgb);
    // Rounded up to whole pixels, so that the content stays clear of the frame: 1.5 and 2 both
    // give 2.
    const int frame = qCeil(frameWidth());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(frame + theme().spacing.lg, frame + theme().spacing.lg,
                               frame + theme().spacing.lg, frame + theme().spacing.lg);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(theme().spacing.md);
    if (!m_options.preview) {
        m_radio = new PolicyRadio(chosen, AppColors::policyCard(dark).radio);
        header->addWidget(m_radio, 0, Qt::AlignTop);
    }
    QLabel *title = kitLabel(
        m_options.title,
        (m_options.preview ? t.text.subtitle : t.text.bodyMedium).withWeight(QFont::DemiBold),
        titleColor, this);
    title->setObjectName(u"policyTitle"_s);
    header->addWidget(title, 1);
    column->addLayout(header);

    const int indent = m_options.preview ? 0 : kPolicyIndent;
    if (m_options.body) {
        column->addSpacing(theme().spacing.xs);
        QLabel *body = kitLabel(*m_options.body, theme().text.caption, bodyColor(), this);
        body->setObjectName(u"policyBody"_s);
        body->setContentsMargins(indent, 0, 0, 0);
        column->addWidget(body);
    }
    if (!m_options.bullets.isEmpty()) {
        column->addSpacing(theme().spacing.md);
        for (qsizetype i = 0; i < m_options.bullets.size(); ++i) {
            if (i > 0)
                column->addSpacing(theme().spacing.sm);
            const PolicyBullet &b = m_options.bullets[i];
            QLabel *line = kitLabel(QString(), theme().text.caption, bodyColor(), this);
            line->setObjectName(u"policyBullet"_s);
            line->setTextFormat(Qt::RichText);
            // Both parts are escaped, so that a "<" or "&" in them shows as typed instead of being
            // read as markup. The three-argument arg() fills the places in one pass, so a "%1"
            // inside the lead or text is left alone.
            line->setText(u"<span style=\"font-weight:600; color:%1\">%2 </span>%3"_s.arg(
                leadColor, b.lead.toHtmlEscaped(), b.text.toHtmlEscaped()));
            line->setContentsMargins(indent, 0, 0, 0);
            column->addWidget(line);
        }
    }
    if (m_options.disabled) {
        // The effect sits on the card itself and so fades its frame and its child widgets
        // together.
        auto *effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(0.6);
        setGraphicsEffect(effect);
    }
    setCursor(m_options.preview || m_options.disabled ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

PolicyOptionCard::~PolicyOptionCard() = default;

qreal PolicyOptionCard::frameWidth() const
{
    // Read by the constructor for the margins and by paintEvent for the frame; the two must agree
    // or the content would run into the ring.
    return theme().isDark() ? 2 : 1.5;
}

QColor PolicyOptionCard::bodyColor() const
{
    const AppTheme &t = theme();
    if (isChosen())
        return t.isDark() ? AppColors::white() : AppColors::greyText();
    // Falls back to onSurface when the scheme leaves the variant colour unset.
    return t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant : t.scheme.onSurface;
}

void PolicyOptionCard::select()
{
    // A preview counts as chosen but offers no choice, so it stops here, as do a disabled card and
    // one without a callback.
    if (m_options.preview || m_options.disabled || !m_options.onSelect)
        return;
    m_options.onSelect(m_options.value);
}

void PolicyOptionCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the card before letting go gives up the click.
    if (rect().contains(event->position().toPoint()))
        select();
}

void PolicyOptionCard::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    const bool dark = t.isDark();
    const qreal outerRadius = dark ? 5 : 8;
    const qreal innerRadius = dark ? 3 : 7;
    const qreal frame = frameWidth();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF outer(rect());
    // On a 300 × 100 card a frame of 2 leaves an inner area of 296 × 96.
    const QRectF inner = outer.adjusted(frame, frame, -frame, -frame);
    // The ring is a full rounded rectangle; the inner fill drawn over it leaves only the frame
    // visible. Other cards draw just the inner part, at the same place, so the content doesn't
    // shift when the choice changes.
    if (isChosen()) {
        const AppColors::PolicyCardColors look = AppColors::policyCard(dark);
        QLinearGradient ring(outer.topLeft(), outer.bottomRight());
        ring.setColorAt(0, look.ringStart);
        ring.setColorAt(1, look.ringEnd);
        p.setBrush(ring);
        p.drawRoundedRect(outer, outerRadius, outerRadius);
        QLinearGradient fill(inner.topLeft(), inner.bottomRight());
        fill.setColorAt(0, look.fillStart);
        fill.setColorAt(1, look.fillEnd);
        p.setBrush(fill);
    } else {
        p.setBrush(t.scheme.surface);
    }
    p.drawRoundedRect(inner, innerRadius, innerRadius);
}

} // namespace tavrin

#include "moc_policy_option_card.cpp"
