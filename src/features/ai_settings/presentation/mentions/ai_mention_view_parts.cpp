/*
 * Builds and paints the parts shared by the keyword page and its sheets, and opens the sheets.
 * Widgets made here belong to the parent the caller passes. openMentionForm() creates the form and
 * gives it to showMentionSheet(), which the detail sheet uses too, so both open at the same size.
 * Colours and fonts come from the current theme at paint time or through a style binding.
 */
#include "features/ai_settings/presentation/mentions/ai_mention_view_parts.h"

#include "core/async/detached_task.h"
#include "features/ai_settings/presentation/mentions/ai_mention_form_side_sheet.h"
#include "features/ai_settings/presentation/mentions/ai_mention_metrics.h"
#include "l10n/app_localizations.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/layout/flow_layout.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin::ai_mention_view {

// Whether onTap is set decides what the chip is: with it, a focusable button; without it, a plain
// tag that ignores clicks.
KeywordChip::KeywordChip(const QString &word, std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(word);
    setToolTip(word);
    if (onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // The chip shows only the word, so the accessible name has to say that a tap removes it.
        setAccessibleName(AppLocalizations::of(parent).aiMentionRemoveKeyword(word));
        connect(this, &QAbstractButton::clicked, this, std::move(onTap));
    } else {
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(word);
    }
}

QSize KeywordChip::sizeHint() const
{
    const AppTheme &t = theme();
    const QFontMetricsF metrics(t.font(t.text.labelMedium));
    const int height = qRound(aiMentionMetrics(t).chipHeight * t.textScaleFactor);
    // The text width is rounded up and one spare pixel added, so that paintEvent() does not
    // shorten a word that fits. With a text of 40.2 and a spacing of 12 the width is 41 + 24 + 1 =
    // 66, which leaves 42 for the text.
    return {int(std::ceil(metrics.horizontalAdvance(text()))) + 2 * t.spacing.md + 1, height};
}

void KeywordChip::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // A one-pixel line is centred on its path, so the path is moved in by half a pixel to keep the
    // border whole and sharp. In a chip 28 high the box is 27, and the radius of 13.5 makes round
    // ends.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(shape,
                     underMouse() || hasFocus() ? t.colors.tintedSurface : t.colors.accentSurface);
    painter.setPen(QPen(t.colors.border, 1));
    painter.drawPath(shape);
    painter.setPen(t.colors.primaryText);
    painter.setFont(t.font(t.text.labelMedium));
    // The same side spacing as in sizeHint(); a chip squeezed below its hint ends in an ellipsis.
    const QRect textBox = rect().adjusted(t.spacing.md, 0, -t.spacing.md, 0);
    painter.drawText(textBox, Qt::AlignCenter,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width()));
}

// Call this only from the paintEvent() of the same widget, as Qt lets a widget be painted only
// there.
void paintFrame(QWidget *widget, const QColor &fill)
{
    const AppTheme &t = theme();
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.radius.md,
                         t.radius.md);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(t.colors.border, 1));
    painter.drawPath(shape);
}

QLabel *label(const QString &text, TextStyle style, QWidget *parent, bool muted)
{
    auto *shown = new QLabel(text, parent);
    // The colour is given as a function of the theme, not as a value, so that it can be worked out
    // again for another theme. Muted text falls back to the primary colour if the theme has no
    // valid onSurfaceVariant.
    bindLabelStyle(shown, style, [muted](const AppTheme &t) {
        return muted && t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant
                                                            : t.colors.primaryText;
    });
    return shown;
}

// The handler gets the word's position in the list as passed in, so callers have to rebuild the
// flow after changing their list. No words give an empty box, not null.
QWidget *chipFlow(const QStringList &words, std::function<void(int index)> onTap, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(u"aiMentionChips"_s);
    auto *flow = new FlowLayout(Qt::AlignLeft, theme().spacing.sm, box);
    flow->setContentsMargins(QMargins());
    for (int i = 0; i < words.size(); ++i) {
        std::function<void()> tap;
        // Without a handler the tap must stay empty: a lambda around an empty onTap would count as
        // set, and the chip would look tappable.
        if (onTap)
            tap = [onTap, i] { onTap(i); };
        auto *chip = new KeywordChip(words.at(i), std::move(tap), box);
        chip->setObjectName(u"aiMentionChip_"_s + QString::number(i));
        flow->addWidget(chip);
    }
    return box;
}

// The row is returned and its heading handed out through `title`, which must not be null. The
// heading starts empty for the caller to fill.
QWidget *titleRow(QLabel **title, QWidget *sheet)
{
    const AppTheme &t = theme();
    auto *row = new QWidget(sheet);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(QMargins());
    QLabel *heading = label(QString(), t.text.subtitle, row);
    heading->setObjectName(u"aiMentionSheetTitle"_s);
    layout->addWidget(heading, 1);
    const int icon = t.iconSize.md;
    auto *close =
        new IconTapButton(u"assets/svgs/cross_icon.svg"_s, QSize(icon, icon), std::nullopt, row);
    close->setObjectName(u"aiMentionSheetClose"_s);
    close->setAccessibleName(AppLocalizations::of(sheet).aiMentionClose());
    // The navigator is looked up at the click, not here, because the sheet still has its temporary
    // parent while it is being built.
    QObject::connect(close, &QAbstractButton::clicked, sheet, [sheet] {
        if (Navigator *navigator = Navigator::of(sheet))
            navigator->popRoute(navigator->routeOf(sheet));
    });
    layout->addWidget(close);
    *title = heading;
    return row;
}

void showMentionSheet(QWidget *sheet, QWidget *context)
{
    const AiMentionMetrics m = aiMentionMetrics(theme());
    AppSideSheet::AdaptiveOptions options;
    options.desktopWidth = m.sheetWidth;
    options.mobileHeightFactor = m.narrowSheetHeight;
    // Callers do not wait for the sheet to close, so its result is ignored.
    startDetached(AppSideSheet::adaptive(sheet, context, options), context,
                  [](const std::optional<QVariant> &) {});
}

// Without `initial` the form creates a keyword; with it, the form edits that one. A null context
// opens nothing.
void openMentionForm(ProviderContainer &container, QWidget *context,
                     std::optional<AiMention> initial)
{
    if (!context)
        return;
    // The context serves as parent only while the constructor looks up its texts; the form is
    // detached before it is shown.
    auto *form = new AiMentionFormSideSheet(container, std::move(initial), context);
    form->setParent(nullptr);
    showMentionSheet(form, context);
}

} // namespace tavrin::ai_mention_view

#include "moc_ai_mention_view_parts.cpp"
