/*
 * Lets the user choose a text or highlight colour and writes it to a rich-text selection. The view
 * owns the selected colour; swatches, free area and hex field change it through setSelected, which
 * stores it and repaints whatever shows it. The buttons end the choice by calling the view's
 * callback, which saves the outcome and pops the route. That resumes the coroutine at the end,
 * which applies the outcome if the target still exists. The small widgets hold a reference to the
 * view and read its colour at paint time, so they keep no copy to synchronise.
 */
#include "shared/emoji/quill_color_picker.h"

#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/kit_texts.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/dialogs/dialog_route.h"
#include "shared/emoji/color_hex.h"
#include "shared/emoji/emoji_metrics.h"
#include "shared/layout/screen_size_util.h"
#include "shared/menus/kit_icon_painter.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kPresetSide = 34;
constexpr int kFreeAreaWidth = 300;
constexpr int kHueBarHeight = 16;

/// The relative luminance of a colour (linear sRGB), 0 black to 1 white.
qreal relativeLuminance(const QColor &c)
{
    // Undoes the sRGB gamma before weighting, so the result follows perceived brightness and not
    // the raw channel value. Middle grey (128, 128, 128) gives about 0.22, well under the 0.5 at
    // which the tick turns from white to black.
    auto linear = [](qreal v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

/// The wrapped preset swatches; the one equal to the current colour is
/// ringed in brand blue and ticked.
class PresetSwatches final : public QWidget {
public:
    PresetSwatches(QList<QColor> colors, QuillColorPickerView &view, QWidget *parent)
        : QWidget(parent)
        , m_colors(std::move(colors))
        , m_view(view)
    {
        // The +5 rounds the row count up for six columns: 12 colours give 17 / 6 = 2 rows, 8 give
        // 13 / 6 = 2, so both are 2 * 46 = 92 px high.
        setFixedHeight(((int(m_colors.size()) + 5) / 6) * (kPresetSide + 12));
        setCursor(Qt::PointingHandCursor);
    }
    [[nodiscard]] QRect swatch(int i) const
    {
        // Painting and hit testing both go through this rectangle, so they can't drift apart.
        // Index 7 is column 1, row 1, at (46, 46).
        return {(i % 6) * (kPresetSide + 12), (i / 6) * (kPresetSide + 12), kPresetSide,
                kPresetSide};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < m_colors.size(); ++i) {
            const QColor &c = m_colors.at(i);
            // Compares the packed 8-bit ARGB values, because QColor's own equality also compares
            // the colour model, and a colour set from HSV would then differ from the same preset
            // in RGB. Alpha counts too.
            const bool selected = c.rgba() == m_view.selected().rgba();
            painter.setPen(selected ? QPen(AppColors::brandLight(), 3)
                                    : QPen(theme().dividerColor, 1));
            painter.setBrush(c);
            // The inset is half of the 3 px selection pen, which keeps the ring inside the swatch
            // rectangle.
            painter.drawEllipse(QRectF(swatch(i)).adjusted(1.5, 1.5, -1.5, -1.5));
            const qreal tick = theme().iconSize.sm;
            if (selected)
                paintPickerIcon(
                    painter,
                    QRectF(swatch(i).center() - QPointF(tick, tick) / 2, QSizeF(tick, tick)),
                    u"assets/svgs/markup_crop_confirm_icon.svg"_s,
                    relativeLuminance(c) > 0.5 ? AppColors::black() : AppColors::white());
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release position decides, not the press position. The 12 px gaps between swatches
        // belong to none of them, so a release there changes nothing.
        for (int i = 0; i < m_colors.size(); ++i)
            if (swatch(i).contains(event->position().toPoint()))
                m_view.setSelected(m_colors.at(i));
    }

private:
    QList<QColor> m_colors;
    QuillColorPickerView &m_view;
};

/// Saturation (across) and value (down) of the current hue, and the hue bar
/// under it.
class FreeColorArea final : public QWidget {
public:
    FreeColorArea(QuillColorPickerView &view, QWidget *parent)
        : QWidget(parent)
        , m_view(view)
    {
        setFixedSize(kFreeAreaWidth,
                     qRound(kFreeAreaWidth * 0.7) + emojiMetrics().hueBarGap + kHueBarHeight);
        // hsvHueF() is -1 for black, white and greys, which have no hue; these start the area at
        // hue 0, red.
        m_hue = qMax(0.0, view.selected().hsvHueF());
    }

protected:
    [[nodiscard]] QRect area() const { return {0, 0, width(), qRound(width() * 0.7)}; }
    // QRect::bottom() is the last row inside the rectangle: for a width of 300 the area ends at
    // 209, so the bar starts at 218 and leaves 8 free rows. It ends at 234, which the fixed height
    // set in the constructor has to hold.
    [[nodiscard]] QRect hueBar() const { return {0, area().bottom() + 9, width(), kHueBarHeight}; }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF a = area();
        QPainterPath clip;
        clip.addRoundedRect(a, 12, 12);
        // The rounded clip must apply to the two gradient fills only; the restore below lifts it,
        // or the hue bar outside the area would be cut away.
        painter.save();
        painter.setClipPath(clip);
        // Two layers make the saturation and value plane: white to the pure hue across, then clear
        // to black down. Black laid over with opacity 1 - v scales the colour beneath by v, so
        // each point shows the colour that pickAt computes for it.
        QLinearGradient across(a.topLeft(), a.topRight());
        across.setColorAt(0, AppColors::white());
        across.setColorAt(1, QColor::fromHsvF(float(m_hue), 1, 1));
        painter.fillRect(a, across);
        QLinearGradient down(a.topLeft(), a.bottomLeft());
        down.setColorAt(0, AppColors::transparent());
        down.setColorAt(1, AppColors::black());
        painter.fillRect(a, down);
        painter.restore();
        QLinearGradient hues(hueBar().topLeft(), hueBar().topRight());
        // Between neighbouring sixths of the hue circle only one RGB channel changes, so seven
        // stops with linear blending show the hues in between correctly. The circle closes at red,
        // and the last stop uses 0.999, the same upper limit as pickAt.
        for (int i = 0; i <= 6; ++i)
            hues.setColorAt(i / 6.0, QColor::fromHsvF(float(i / 6.0 == 1 ? 0.999 : i / 6.0), 1, 1));
        painter.setPen(Qt::NoPen);
        painter.setBrush(hues);
        painter.drawRoundedRect(hueBar(), kHueBarHeight / 2.0, kHueBarHeight / 2.0);
        const QColor c = m_view.selected();
        // The inverse of the mapping in pickAt: saturation 0.5 and value 0.25 in a 300 x 210 area
        // put the knob at (150, 157.5). Value is flipped because y grows downwards.
        const QPointF knob(a.left() + c.hsvSaturationF() * a.width(),
                           a.top() + (1 - c.valueF()) * a.height());
        painter.setPen(QPen(AppColors::white(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(knob, 6, 6);
    }
    void mousePressEvent(QMouseEvent *event) override { pickAt(event->position()); }
    // Without mouse tracking, Qt sends moves only while a button is held, so this handles drags
    // and not hovering.
    void mouseMoveEvent(QMouseEvent *event) override { pickAt(event->position()); }

private:
    // Turns a point into a colour. The hue bar is tested first; any other point is taken as one in
    // the area and clamped to its edges, so a drag that leaves the widget follows the nearest
    // edge. In a 300 x 210 area (150, 63) gives saturation 0.5 and value 0.7. Colours made here
    // are opaque, as fromHsvF defaults alpha to 1.
    void pickAt(QPointF p)
    {
        const QRectF a = area();
        if (hueBar().contains(p.toPoint())) {
            // Stops short of 1, where the hue circle would start again. The current saturation and
            // value are kept, so only the hue moves.
            m_hue = qBound(0.0, p.x() / width(), 0.999);
            const QColor c = m_view.selected();
            m_view.setSelected(QColor::fromHsvF(float(m_hue), c.hsvSaturationF(), c.valueF()));
            return;
        }
        const qreal s = qBound(0.0, (p.x() - a.left()) / a.width(), 1.0);
        const qreal v = 1 - qBound(0.0, (p.y() - a.top()) / a.height(), 1.0);
        m_view.setSelected(QColor::fromHsvF(float(m_hue), float(s), float(v)));
    }

    QuillColorPickerView &m_view;
    // Held apart from the selected colour, since a grey has no hue to read back and the area still
    // needs one to draw and pick with. Ranges from 0 to 0.999.
    qreal m_hue = 0;
};

/// A 22 px circle of the current colour.
class CurrentColorDot final : public QWidget {
public:
    CurrentColorDot(QuillColorPickerView &view, QWidget *parent)
        : QWidget(parent)
        , m_view(view)
    {
        setFixedSize(emojiMetrics().currentColorDot);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme().dividerColor, 1));
        painter.setBrush(m_view.selected());
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    QuillColorPickerView &m_view;
};

} // namespace

// The list order is the swatch order, filled row by row with six to a row. Values are 0xAARRGGBB,
// all fully opaque.
QList<QColor> QuillColorPickerView::presets(bool highlight)
{
    const QList<quint32> text{0xFF1D2AA6, 0xFF000000, 0xFF5F6368, 0xFFB00020,
                              0xFFE8710A, 0xFFF9AB00, 0xFF188038, 0xFF12B5CB,
                              0xFF1A73E8, 0xFF8E24AA, 0xFFD81B60, 0xFFFFFFFF};
    const QList<quint32> marker{0xFFFFF59D, 0xFFFFE0B2, 0xFFF8BBD0, 0xFFC8E6C9,
                                0xFFB2EBF2, 0xFFBBDEFB, 0xFFD1C4E9, 0xFFE0E0E0};
    QList<QColor> colors;
    for (const quint32 argb : highlight ? marker : text)
        colors.append(AppColors::fromArgb(argb));
    return colors;
}

QColor QuillColorPickerView::defaultColor(bool highlight)
{
    // These equal the first entry of each preset list, so a picker opened without a colour shows
    // its first swatch ringed. Change both places together.
    return AppColors::fromArgb(highlight ? 0xFFFFF59D : 0xFF1D2AA6);
}

// Order matters: m_selected is set before the child widgets exist, because the free area reads the
// view's colour while it is being built. The closing setSelected call touches the hex field, the
// swatches and the area, so it has to come after all three are created.
QuillColorPickerView::QuillColorPickerView(
    QColor initial, bool highlight, std::function<void(std::optional<ColorPickResult>)> onDone,
    QWidget *parent)
    : QWidget(parent)
    , m_selected(std::move(initial))
    , m_onDone(std::move(onDone))
    , m_swatches(nullptr)
    , m_area(nullptr)
    , m_hex(new QLineEdit(this))
{
    setObjectName(u"quillColorPickerView"_s);
    setAutoFillBackground(true);
    const AppTheme &t = theme();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, t.scheme.surface);
    setPalette(pal);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(theme().spacing.xl, theme().spacing.lg, theme().spacing.xl,
                               theme().spacing.xl);
    column->setSpacing(theme().spacing.md);
    auto *title = new QHBoxLayout;
    // Created empty, like the button labels; bindKitTexts below supplies the text.
    QLabel *heading = kitLabel(QString(), theme().text.subtitle.withWeight(QFont::Bold),
                               t.colors.primaryText, this);
    title->addWidget(heading);
    title->addSpacing(emojiMetrics().titleGap);
    title->addWidget(new CurrentColorDot(*this, this));
    title->addStretch(1);
    auto *close = new IconTapButton(u"assets/svgs/cross_icon.svg"_s, emojiMetrics().closeIcon,
                                    t.scheme.onSurfaceVariant, this);
    close->setObjectName(u"quillColorClose"_s);
    // The cross reports no result at all, which the caller tells apart from a request to clear.
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (m_onDone)
            m_onDone(std::nullopt);
    });
    title->addWidget(close);
    column->addLayout(title);
    m_swatches = new PresetSwatches(presets(highlight), *this, this);
    column->addWidget(m_swatches);
    m_area = new FreeColorArea(*this, this);
    column->addWidget(m_area, 0, Qt::AlignHCenter);
    m_hex->setObjectName(u"quillColorHex"_s);
    // Room for "#AARRGGBB": the hash and eight hex digits.
    m_hex->setMaxLength(9);
    // textEdited fires for the user's edits but not for setText, so setSelected can write to this
    // field without coming back here. Text that doesn't parse, such as a half-typed code, leaves
    // the last valid colour selected.
    connect(m_hex, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (const std::optional<QColor> c = colorFromAttributeHex(text))
            setSelected(*c);
    });
    column->addWidget(m_hex);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(theme().spacing.md);
    CommonOutlinedButton::Options clearOptions;
    clearOptions.foreground = theme().scheme.error;
    clearOptions.outlineWidth = 1.5;
    clearOptions.height = 50;
    auto *clear = new CommonOutlinedButton(std::move(clearOptions), {}, this);
    clear->setObjectName(u"quillColorClear"_s);
    clear->setAction([this] {
        if (m_onDone)
            m_onDone(ColorPickResult{true, std::nullopt});
    });
    CommonButton::Options okOptions;
    okOptions.background = AppColors::brandLight();
    okOptions.height = 50;
    // m_selected is read when the button is pressed, so it carries the latest choice and not the
    // initial one.
    auto *ok = new CommonButton(std::move(okOptions), syncAction([this] {
                                    if (m_onDone)
                                        m_onDone(ColorPickResult{false, m_selected});
                                }),
                                this);
    ok->setObjectName(u"quillColorOk"_s);
    buttons->addWidget(clear, 1);
    buttons->addWidget(ok, 1);
    column->addLayout(buttons);
    bindKitTexts(this, [heading, clear, ok, highlight](const AppLocalizations &l10n) {
        heading->setText(highlight ? l10n.colorPickerHighlightTitle()
                                   : l10n.colorPickerTextTitle());
        clear->setLabel(l10n.colorPickerClear());
        ok->setLabel(l10n.colorPickerOk());
    });
    // Fills the hex field with the starting colour, which nothing above has done yet.
    setSelected(m_selected);
}

QuillColorPickerView::~QuillColorPickerView() = default;

// The one place where the selected colour changes after construction. The hex field is left alone
// while it has focus, so the user's typing isn't rewritten under the cursor.
void QuillColorPickerView::setSelected(const QColor &color)
{
    m_selected = color;
    const QString hex = colorToAttributeHex(color);
    if (!m_hex->hasFocus())
        m_hex->setText(hex);
    // Also repaints the current-colour dot, a child of the view for which no pointer is kept.
    update();
    m_swatches->update();
    m_area->update();
}

QCoro::Task<> showQuillColorPicker(QWidget *context, ColorAttributeTarget &target, bool highlight)
{
    // Taken before the first suspension, while `target` is known to exist; after the await this
    // token alone tells whether the reference may be used.
    const AliveToken targetAlive = target.targetAlive();
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        co_return;
    const QString attribute = highlight ? u"background"_s : u"color"_s;
    // A missing or unreadable attribute falls back to the mode's default colour.
    const QColor initial = colorFromAttributeHex(target.selectionAttribute(attribute))
                               .value_or(QuillColorPickerView::defaultColor(highlight));
    // Shared by the callback and this coroutine. It stays empty when the view closes by the cross
    // or without calling back; otherwise it holds a colour or a clear request.
    auto result = std::make_shared<std::optional<ColorPickResult>>();
    // The callback needs the view, which doesn't exist until its constructor, given that callback,
    // has returned. The shared pointer is therefore captured empty and filled right afterwards; it
    // turns null if the view is destroyed.
    auto viewGuard = std::make_shared<QPointer<QuillColorPickerView>>();
    // The result is stored before the pop, because the pop is what lets the awaiting code below go
    // on and read it.
    auto *view = new QuillColorPickerView(initial, highlight,
                                          [result, viewGuard](std::optional<ColorPickResult> pick) {
                                              *result = std::move(pick);
                                              if (*viewGuard)
                                                  if (Navigator *nav = Navigator::of(*viewGuard))
                                                      nav->pop();
                                          });
    *viewGuard = view;
    if (ScreenSizeUtil::isDesktopSize(context)) {
        view->setMaximumWidth(360);
        auto route = navigator->pushModal(new DialogRoute(view));
        co_await std::move(route);
    } else {
        auto route = AppSideSheet::modal(view, context, theme().scheme.surface, std::nullopt, true);
        co_await std::move(route);
    }
    // A result for a selection that went away meanwhile is dropped; `target`
    // is not touched before this test.
    if (!targetAlive || !*result)
        co_return;
    // A clear request is tested first and removes the attribute, whatever the colour member holds.
    if ((*result)->clear)
        target.applyInlineAttribute(attribute, std::nullopt);
    else if ((*result)->color)
        target.applyInlineAttribute(attribute, colorToAttributeHex(*(*result)->color));
}

} // namespace tavrin

#include "moc_quill_color_picker.cpp"
