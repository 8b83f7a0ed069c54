/*
 * Hand-painted controls for picking and showing tags. They report a tap through the callback given
 * at construction and do not change what they show, so the owner builds new ones to reflect a new
 * choice. Painting reads the theme each time and bindRepaint() triggers it on a theme change,
 * while translated texts are set by bindKitTexts() callbacks.
 */
#include "shared/tags/tag_picker_controls.h"

#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/kit_texts.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/menus/kit_icon_painter.h"
#include "shared/menus/menu_metrics.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kTagRowHeight = 36;
constexpr int kTagPillHeight = 30;

void bindRepaint(QWidget *widget)
{
    // A repaint refreshes only what paintEvent() looks up. Sizes and label colours set in a
    // constructor stay as they were.
    themeController().bind(widget, [widget](const AppTheme &) { widget->update(); });
}

} // namespace

TagPickerRow::TagPickerRow(QString name, bool selected, QColor accent, std::function<void()> onTap,
                           QWidget *parent)
    : QAbstractButton(parent)
    , m_name(std::move(name))
    , m_selected(selected)
    , m_accent(std::move(accent))
{
    setFixedHeight(kTagRowHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(m_name);
    // A click must not flip any state of its own: the tick follows m_selected, which is fixed for
    // the row's lifetime.
    setCheckable(false);
    // Called without a check, so onTap must not be empty; an empty std::function throws when
    // called.
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
    bindRepaint(this);
}

TagPickerRow::~TagPickerRow() = default;

QSize TagPickerRow::sizeHint() const
{
    return {240, kTagRowHeight};
}

// Enter is turned into a click here and Space is left to the base class. Up and Down follow the
// tab order, so from the first or last row the focus can move on to a neighbouring control.
void TagPickerRow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: click(); return;
    case Qt::Key_Down: focusNextChild(); return;
    case Qt::Key_Up: focusPreviousChild(); return;
    default: QAbstractButton::keyPressEvent(event);
    }
}

void TagPickerRow::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    if (hasFocus() || underMouse())
        painter.fillRect(rect(), AppColors::withAlpha(t.colors.brand, 0.06));
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = t.font(t.text.labelLarge);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // Measured with the trailing space, which makes the gap between the "#" and the name.
    const int hashWidth = metrics.horizontalAdvance(u"# "_s);
    // The right side is reserved for the tick box: in a 240 px row the text ends at 200 and the
    // ticked box begins at 208.
    QRect text = rect().adjusted(12, 0, -12 - 28, 0);
    painter.setPen(t.hintColor);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, u"#"_s);
    painter.setPen(t.scheme.onSurface);
    // Must come before the name is elided, since the width left after the "#" decides where it is
    // cut.
    text.setLeft(text.left() + hashWidth);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     metrics.elidedText(m_name, Qt::ElideRight, text.width()));
    if (m_selected) {
        const QRectF box(width() - 12 - 20, (height() - 20) / 2.0, 20, 20);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_accent);
        painter.drawRoundedRect(box, 5, 5);
        const qreal tick = menuMetrics(theme()).selectedTagTick;
        paintPickerIcon(painter, QRectF(box.center() - QPointF(tick, tick) / 2, QSizeF(tick, tick)),
                        u"assets/svgs/markup_crop_confirm_icon.svg"_s, AppColors::white());
    } else {
        // The 1.6 px pen reaches 0.8 px beyond the box, so the shift by 0.8 puts the outer edge at
        // width - 30, which is 210 in a 240 px row.
        const QRectF box(width() - 12 - 18 + 0.8, (height() - 16) / 2.0, 16, 16);
        painter.setPen(QPen(AppColors::withAlpha(t.scheme.outline, 0.3), 1.6));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 5, 5);
    }
}

SelectedTagChip::SelectedTagChip(QString label, std::function<void()> onRemove, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"selectedTagChip"_s);
    const AppTheme &t = theme();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(SpacingTokens::symmetric(theme().spacing.xs, theme().spacing.xxs));
    row->setSpacing(theme().spacing.xxs);
    QLabel *text = kitLabel(label, theme().text.labelMedium, t.colors.primaryText, this);
    text->setWordWrap(false);
    row->addWidget(text);
    // Tested before onRemove is moved into the connection below; without a callback the chip has
    // no icon and removeButton() stays null.
    if (onRemove) {
        auto *remove =
            new IconTapButton(u"assets/svgs/cross_icon.svg"_s, menuMetrics(theme()).chipRemoveIcon,
                              AppColors::dangerRed(), this);
        remove->setObjectName(u"selectedTagChipRemove"_s);
        // The label is captured by value so that the accessible name can be composed again in
        // another language.
        bindKitTexts(remove, [remove, label](const AppLocalizations &l10n) {
            remove->setAccessibleName(l10n.tagPickerRemoveTag(label));
        });
        connect(remove, &QAbstractButton::clicked, this,
                [onRemove = std::move(onRemove)] { onRemove(); });
        row->addWidget(remove);
        m_remove = remove;
    }
    bindRepaint(this);
}

SelectedTagChip::~SelectedTagChip() = default;

void SelectedTagChip::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(t.isDark() ? AppColors::withAlpha(t.scheme.onSurface, 0.3)
                                   : AppColors::paleFieldBorder(),
                        0.5));
    painter.setBrush(t.colors.tintedSurface);
    // The inset keeps the outline inside the widget, where it would otherwise be clipped at the
    // edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

AddTagPill::AddTagPill(std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(u"addTagPill"_s);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    bindKitTexts(this, [this](const AppLocalizations &l10n) {
        setText(l10n.tagPickerAddTag());
        setAccessibleName(text());
        // sizeHint() measures the text just set, so a longer translation has to reach the parent
        // layout.
        updateGeometry();
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
    bindRepaint(this);
}

AddTagPill::~AddTagPill() = default;

QSize AddTagPill::sizeHint() const
{
    const QFontMetrics metrics(theme().font(theme().text.caption.withWeight(QFont::Medium)));
    // Left padding, icon, gap, text and right padding: a 60 px text gives a width of 104. A 16 px
    // font height gives 28, raised to 30, while 20 px gives 32. paintEvent() repeats these offsets
    // and this font, so both must change together.
    return {12 + 14 + 6 + metrics.horizontalAdvance(text()) + 12,
            qMax(kTagPillHeight, metrics.height() + 12)};
}

void AddTagPill::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(t.isDark() ? AppColors::withAlpha(t.scheme.onSurface, 0.3)
                                   : AppColors::withAlpha(t.scheme.outline, 0.5),
                        hasFocus() ? 2 : 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    CommonSvg::paint(painter, QRectF(12, (height() - 14) / 2.0, 14, 14),
                     u"assets/svgs/plus_icon.svg"_s, t.scheme.onSurfaceVariant);
    painter.setFont(t.font(t.text.caption.withWeight(QFont::Medium)));
    painter.setPen(t.scheme.onSurfaceVariant);
    // The text starts at 12 + 14 + 6 = 32, just where sizeHint() assumed it.
    painter.drawText(rect().adjusted(12 + 14 + 6, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     text());
}

AddMoreTagButton::AddMoreTagButton(std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(u"addMoreTagButton"_s);
    setFixedSize(menuMetrics(theme()).addMoreButton);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The button shows only an icon, so this name is what a screen reader can announce.
    bindKitTexts(
        this, [this](const AppLocalizations &l10n) { setAccessibleName(l10n.tagPickerAddTag()); });
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
    bindRepaint(this);
}

AddMoreTagButton::~AddMoreTagButton() = default;

void AddMoreTagButton::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(t.colors.primaryText, hasFocus() ? 2 : 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    // Centred by fixed numbers for the 26 px size that sizeHint() reports: (26 - 16) / 2 = 5.
    // Another button size needs another offset.
    CommonSvg::paint(painter, QRectF(5, 5, 16, 16), u"assets/svgs/plus_icon.svg"_s,
                     t.colors.primaryText);
}

} // namespace tavrin

#include "moc_tag_picker_controls.cpp"
