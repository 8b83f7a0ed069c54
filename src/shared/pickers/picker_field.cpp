/*
 * Paints a field-like box with a value or hint and an end icon, and reports taps on it. Whether a
 * value is set decides both the icon drawn and what a tap on it means: clearTapped with a value,
 * tapped without one. The field neither opens a picker nor drops its value itself; the owner
 * reacts to the signals and calls setValueText. attach does this wiring for a host widget.
 */
#include "shared/pickers/picker_field.h"

#include "shared/layout/screen_size_util.h"
#include "shared/menus/kit_icon_painter.h"
#include "shared/menus/menu_colors.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kPickerFieldPadding = 10;

} // namespace

PickerField::PickerField(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(u"pickerField"_s);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // A given width is fixed; without one the field grows with its layout.
    setSizePolicy(m_options.width ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                  QSizePolicy::Fixed);
    setAccessibleName(m_options.hint);
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

PickerField::~PickerField() = default;

int PickerField::responsiveHeight(const QWidget *context)
{
    const QWidget *window = context ? context->window() : nullptr;
    // Without a context widget the taller 50 is used.
    return window && ScreenSizeUtil::isDesktopSize(window->size()) ? 40 : 50;
}

PickerField *PickerField::attach(QWidget *host, Options options, std::function<void()> onTap,
                                 std::function<const std::function<void()> &()> onClear)
{
    auto *field = new PickerField(std::move(options), host);
    // The layout is installed on the host, so the host must not have one already.
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(QMargins());
    layout->addWidget(field);
    // The host takes over the field's policy, so an outer layout stretches or fixes it as it would
    // the field itself.
    host->setSizePolicy(field->sizePolicy());
    connect(field, &PickerField::tapped, host, std::move(onTap));
    // onClear is a getter, asked at each tap, so a clear callback set or replaced after attach is
    // still honoured. Using the host as context ends the connection when the host is destroyed.
    connect(field, &PickerField::clearTapped, host, [onClear = std::move(onClear)] {
        // A value without a clear callback keeps its icon; the tap does nothing.
        if (const std::function<void()> &clear = onClear(); clear)
            clear();
    });
    return field;
}

QSize PickerField::sizeHint() const
{
    // The default height follows the window the field is in at the time of the call.
    return {m_options.width.value_or(200), m_options.height.value_or(responsiveHeight(this))};
}

void PickerField::setValueText(std::optional<QString> text)
{
    m_value = std::move(text);
    setAccessibleDescription(m_value.value_or(QString()));
    update();
}

QRect PickerField::iconRect() const
{
    return {width() - kPickerFieldPadding - theme().iconSize.md,
            (height() - theme().iconSize.md) / 2, theme().iconSize.md, theme().iconSize.md};
}

void PickerField::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(t.scheme.surface);
    const QColor border = m_options.borderColor.value_or(AppColors::paleFieldBorder());
    p.setPen(QPen(hasFocus() ? t.colors.brand : border, 1));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    const QRect icon = iconRect();
    if (m_value) {
        paintPickerIcon(p, QRectF(icon), u"assets/svgs/cancel_filled.svg"_s,
                        AppColors::dangerRed());
    } else {
        paintPickerIcon(p, QRectF(icon), m_options.icon,
                        m_options.iconColor.value_or(t.colors.primaryText));
    }
    // Leaves one padding before the text and one between text and icon: with the icon at 170 the
    // text starts at 10, is 150 wide and ends at 160.
    const QRect text(kPickerFieldPadding, 0, qMax(0, icon.left() - 2 * kPickerFieldPadding),
                     height());
    p.setFont(t.font(t.text.bodyMedium));
    p.setPen(m_value ? t.scheme.onSurface : menuMutedTextColor(t));
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(shownText(), Qt::ElideRight, text.width()));
}

void PickerField::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged out of the field and released there does not count as a tap.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // The cancel circle reacts 4 pixels beyond its edges, which makes it easier to hit.
    if (m_value && iconRect().adjusted(-4, -4, 4, 4).contains(event->position().toPoint()))
        emit clearTapped();
    else
        emit tapped();
}

void PickerField::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: emit tapped(); break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // Without a value there is nothing to clear, yet the key still counts as handled.
        if (m_value)
            emit clearTapped();
        break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

} // namespace tavrin

#include "moc_picker_field.cpp"
