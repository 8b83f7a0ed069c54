/*
 * Draws selectable cards by hand and builds the labels and placeholder panel that the settings
 * screens share. A card's setters store a value and ask for a repaint, and heightForWidth() and
 * paintEvent() then work from the same stored values. Both take the text's position and width from
 * textLeft() and textWidth(), so the space a card asks for matches what it paints. A change to
 * fonts, gaps or padding in one of the two must be repeated in the other.
 */
#include "features/settings/presentation/settings_widgets.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_svg.h"
#include "shared/feedback/app_toast.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Padding, icon and radio sizes serve both measuring and painting, so a new value moves the text
// and the drawing together. The radius and frame width affect painting alone.
constexpr int kChoiceCardPadding = 14;
constexpr int kChoiceCardIcon = 28;
constexpr qreal kChoiceCardRadius = 10;
constexpr int kChoiceCardRadio = 20;
constexpr qreal kChoiceCardFrame = 1.5;

} // namespace

// Being checkable gives the card its chosen state, which the frame painters read through
// isChecked(). Nothing in this constructor makes cards exclusive, so a group of choices needs that
// arranged around it.
ChoiceCard::ChoiceCard(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A theme can change the fonts and with them the wrapped height, so the layout is asked again
    // before the repaint.
    themeController().bind(this, [this](const AppTheme &) { updateGeometry(), update(); });
}

// The base button's text and the accessible name are kept equal to the title, because the title is
// painted by hand from m_title.
void ChoiceCard::setTitle(QString title)
{
    m_title = std::move(title);
    setText(m_title);
    setAccessibleName(m_title);
    updateGeometry();
    update();
}

void ChoiceCard::setDescription(QString description)
{
    m_description = std::move(description);
    updateGeometry();
    update();
}

void ChoiceCard::setIconPath(QString path)
{
    m_iconPath = std::move(path);
    update();
}

// The size feeds the title font in both heightForWidth() and paintEvent(), hence the geometry
// update.
void ChoiceCard::setTitleSize(qreal size)
{
    m_titleSize = size;
    updateGeometry();
    update();
}

// The look decides where the text starts, how much room it has and the least title height, so it
// affects layout as well as painting.
void ChoiceCard::setLook(Look look)
{
    m_look = look;
    updateGeometry();
    update();
}

// Also switches the card's enabled state, so passing false enables it again even if it was
// disabled by other means. The fading follows m_dimmed, so setEnabled(false) alone does not fade
// the card.
void ChoiceCard::setDimmed(bool dimmed)
{
    m_dimmed = dimmed;
    setEnabled(!dimmed);
    update();
}

// Outlined text starts at 54 beside an icon (14 + 28 + 12) and at 14 without one. With the
// gradient look it starts at 46, after the radio dot (14 + 20 + 12).
int ChoiceCard::textLeft() const
{
    switch (m_look) {
    case Look::outlined:
        return kChoiceCardPadding + (m_iconPath.isEmpty() ? 0 : kChoiceCardIcon + 12);
    case Look::gradientRadio: return kChoiceCardPadding + kChoiceCardRadio + 12;
    }
    return kChoiceCardPadding;
}

int ChoiceCard::textWidth(int width) const
{
    // The outlined card keeps room for its ring at the right.
    const int trailing = m_look == Look::outlined ? 28 : 0;
    // An outlined card 280 wide with an icon leaves 280 - 54 - 14 - 28 = 184 pixels. The text then
    // ends at 238, ten before the ring at 248. The floor of 40 keeps the wrapping width positive
    // on very narrow cards.
    return qMax(40, width - textLeft() - kChoiceCardPadding - trailing);
}

// Measures the wrapped texts in a box tall enough not to limit them. A title of 20 and a
// description of 32 give 20 + 6 + 32 = 58, and 86 with the padding. The least result is 56, which
// leaves room for an icon even under a short title.
int ChoiceCard::heightForWidth(int width) const
{
    const AppTheme &t = theme();
    const QFont titleFont = t.font(m_titleSize, QFont::Bold);
    const int w = textWidth(width);
    int height = QFontMetrics(titleFont)
                     .boundingRect(QRect(0, 0, w, 10000), Qt::TextWordWrap, m_title)
                     .height();
    // A title lower than the radio dot counts as the dot's height, so the description starts below
    // the dot; paintEvent() applies the same rule.
    if (m_look == Look::gradientRadio)
        height = qMax(height, kChoiceCardRadio);
    if (!m_description.isEmpty()) {
        const QFont body = t.font(t.text.caption);
        height += 6 + QFontMetrics(body)
                          .boundingRect(QRect(0, 0, w, 10000), Qt::TextWordWrap, m_description)
                          .height();
    }
    return qMax(height, kChoiceCardIcon) + 2 * kChoiceCardPadding;
}

QSize ChoiceCard::sizeHint() const
{
    return {280, heightForWidth(280)};
}

void ChoiceCard::paintOutlinedFrame(QPainter &painter)
{
    const AppTheme &t = theme();
    const bool chosen = isChecked();
    // The widest border is 2 pixels, centred on this path, so an inset of 1 keeps it from being
    // cut at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(box, kChoiceCardRadius, kChoiceCardRadius);
    painter.fillPath(shape, chosen ? t.colors.accentSurface : t.scheme.surface);
    QPen border(chosen ? t.brandAccent() : t.colors.cardBorder, chosen ? 2 : 1);
    if (hasFocus())
        border.setColor(t.brandAccent());
    painter.setPen(border);
    painter.drawPath(shape);
    if (!m_iconPath.isEmpty()) {
        CommonSvg::paint(
            painter,
            QRectF(kChoiceCardPadding, kChoiceCardPadding, kChoiceCardIcon, kChoiceCardIcon),
            m_iconPath, std::nullopt);
    }
    // The choice mark: a filled ring when chosen.
    const QRectF mark(width() - kChoiceCardPadding - 18, kChoiceCardPadding, 18, 18);
    painter.setPen(QPen(chosen ? t.brandAccent() : t.colors.fieldBorder, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(mark.adjusted(1, 1, -1, -1));
    if (chosen) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(t.brandAccent());
        // Leaves a dot 8 pixels across (18 - 5 - 5) in the middle of the ring.
        painter.drawEllipse(mark.adjusted(5, 5, -5, -5));
    }
}

void ChoiceCard::paintGradientFrame(QPainter &painter)
{
    const AppTheme &t = theme();
    const bool chosen = isChecked();
    const AppColors::PolicyCardColors look = AppColors::policyCard(t.isDark());
    const QRectF outer(rect());
    if (chosen) {
        // The ring is not stroked: the full shape is filled with one gradient and this smaller
        // shape with another on top, which leaves a band of 1.5 pixels. Its corner radius shrinks
        // by the same amount, so the band keeps its width around the corners.
        const QRectF inner = outer.adjusted(kChoiceCardFrame, kChoiceCardFrame, -kChoiceCardFrame,
                                            -kChoiceCardFrame);
        QLinearGradient ring(outer.topLeft(), outer.bottomRight());
        ring.setColorAt(0, look.ringStart);
        ring.setColorAt(1, look.ringEnd);
        QPainterPath ringShape;
        ringShape.addRoundedRect(outer, t.radius.md, t.radius.md);
        painter.fillPath(ringShape, ring);
        QLinearGradient fill(inner.topLeft(), inner.bottomRight());
        fill.setColorAt(0, look.fillStart);
        fill.setColorAt(1, look.fillEnd);
        QPainterPath fillShape;
        fillShape.addRoundedRect(inner, t.radius.md - kChoiceCardFrame,
                                 t.radius.md - kChoiceCardFrame);
        painter.fillPath(fillShape, fill);
    } else {
        QPainterPath shape;
        shape.addRoundedRect(outer.adjusted(0.5, 0.5, -0.5, -0.5), t.radius.md, t.radius.md);
        painter.fillPath(shape, t.scheme.surface);
        painter.setPen(QPen(hasFocus() ? t.brandAccent() : t.colors.cardBorder, 1));
        painter.drawPath(shape);
    }
    // The radio dot: filled with a white centre when chosen, a ring otherwise.
    const QRectF dot(kChoiceCardPadding, kChoiceCardPadding, kChoiceCardRadio, kChoiceCardRadio);
    if (chosen) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.radio);
        painter.drawEllipse(dot);
        painter.setBrush(AppColors::white());
        painter.drawEllipse(dot.adjusted(6, 6, -6, -6));
    } else {
        painter.setPen(QPen(t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant
                                                                : t.scheme.onSurface,
                            1.5));
        painter.setBrush(Qt::NoBrush);
        // Half the pen's width of 1.5, so the ring's outer edge matches the 20-pixel dot of the
        // chosen state.
        painter.drawEllipse(dot.adjusted(0.75, 0.75, -0.75, -0.75));
    }
}

// The opacity is set before the frame, so a dimmed card fades as a whole. The frame comes before
// the texts because its fill would cover them.
void ChoiceCard::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_dimmed)
        painter.setOpacity(0.5);
    switch (m_look) {
    case Look::outlined: paintOutlinedFrame(painter); break;
    case Look::gradientRadio: paintGradientFrame(painter); break;
    }

    const int left = textLeft();
    const QFont titleFont = t.font(m_titleSize, QFont::Bold);
    const int w = textWidth(width());
    painter.setFont(titleFont);
    painter.setPen(t.colors.primaryText);
    const QRect titleBox = QFontMetrics(titleFont).boundingRect(
        QRect(left, kChoiceCardPadding, w, 10000), Qt::TextWordWrap, m_title);
    painter.drawText(QRect(left, kChoiceCardPadding, w, titleBox.height()), Qt::TextWordWrap,
                     m_title);
    if (!m_description.isEmpty()) {
        // Mirrors heightForWidth(): in the gradient look a title 17 high counts as 20, so the
        // description starts at 14 + 20 + 6 = 40.
        const int titleHeight = m_look == Look::gradientRadio
                                    ? qMax(titleBox.height(), kChoiceCardRadio)
                                    : titleBox.height();
        painter.setFont(t.font(t.text.caption));
        painter.setPen(t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant
                                                           : t.scheme.onSurface);
        painter.drawText(QRect(left, kChoiceCardPadding + titleHeight + 6, w, height()),
                         Qt::TextWordWrap, m_description);
    }
}

QLabel *settingsSectionLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    bindLabelStyle(label, theme().text.bodySmall.withWeight(QFont::DemiBold),
                   [](const AppTheme &t) {
                       // A theme may leave this colour unset, and the plain surface ink then
                       // stands in.
                       return t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant
                                                                  : t.scheme.onSurface;
                   });
    return label;
}

// The weight in `style` is replaced by bold, so callers choose the size and not the weight. Long
// headings wrap instead of widening the page.
QLabel *settingsHeading(const TextStyle &style, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    bindLabelStyle(label, style.withWeight(QFont::Bold),
                   [](const AppTheme &t) { return t.colors.primaryText; });
    return label;
}

// Takes functions instead of finished strings, so the title and subtitle can be asked for again in
// another language.
ComingSoonPanel::ComingSoonPanel(std::function<QString(const AppLocalizations &)> title,
                                 std::function<QString(const AppLocalizations &)> subtitle,
                                 QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"comingSoonPanel"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(SpacingTokens::all(theme().spacing.xxl));
    column->setSpacing(theme().spacing.sm);
    auto *heading = settingsHeading(theme().text.subtitle, this);
    heading->setObjectName(u"comingSoonTitle"_s);
    auto *sub = new QLabel(this);
    sub->setWordWrap(true);
    bindLabelStyle(sub, theme().text.bodyMedium.withWeight(QFont::Normal),
                   [](const AppTheme &t) { return t.colors.primaryText; });
    auto *soon = settingsHeading(theme().text.bodyLarge, this);
    soon->setAlignment(Qt::AlignCenter);
    auto *note = new QLabel(this);
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    bindLabelStyle(note, theme().text.bodyMedium.withWeight(QFont::Normal),
                   [](const AppTheme &t) { return t.colors.primaryText; });
    column->addWidget(heading);
    column->addWidget(sub);
    column->addSpacing(theme().spacing.lg);
    column->addWidget(soon);
    column->addWidget(note);
    column->addStretch(1);
    // Captures by copy: the two functions are constructor parameters and would be gone when the
    // binding runs later. The labels are children of this panel, to which the binding is tied.
    bindTexts(this, [=](const AppLocalizations &l10n) {
        heading->setText(title(l10n));
        sub->setText(subtitle(l10n));
        soon->setText(l10n.settingsComingSoon());
        note->setText(l10n.settingsThisSettingsCategoryIsUnder());
    });
}

} // namespace tavrin

#include "moc_settings_widgets.cpp"
