/*
 * Builds the shared pieces of the AI settings pages and sheets: themed labels, cards, frames,
 * buttons, and the calls that present dialogs and sheets. The frame helpers install a layout on
 * the widget they are given and return the part that the caller goes on filling. Sizes come from
 * aiSettingsMetrics() and colours from the current theme. isWide() decides between the desktop and
 * the narrow form, both for the "Connect" button and for where a sheet appears. The presenting
 * coroutines wait for what they have shown, and their callers can wait for them in turn.
 */
#include "features/ai_settings/presentation/ai_view_parts.h"

#include "features/ai_settings/presentation/ai_settings_metrics.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/elided_label.h"
#include "shared/dialogs/common_info_dialog.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/dialogs/dialog_route.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/common_app_bar.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin::ai_view {

namespace {

// Built outside the coroutine, so its frame holds no lambda of this file.
DialogRoute *successRoute(const QString &title, const QString &message)
{
    CommonInfoDialog::Options options;
    options.title = title;
    options.message = message;
    options.success = true;
    auto *dialog = new CommonInfoDialog(std::move(options));
    dialog->setObjectName(u"aiSuccessDialog"_s);
    auto *route = new DialogRoute(dialog);
    // The action holds a guarded pointer, which turns null when the route is destroyed, so a late
    // confirm does nothing. It pops this very route by name, not whatever happens to lie on top.
    QPointer<DialogRoute> guard(route);
    dialog->confirmButton()->setAction(syncAction([guard] {
        if (guard)
            if (Navigator *navigator = Navigator::of(guard))
                navigator->popRoute(guard);
    }));
    return route;
}

} // namespace

QLabel *text(const QString &text, TextStyle style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // The colour is given as a function of the theme and not as a value, so it can be worked out
    // again when the theme changes.
    bindLabelStyle(label, style, [](const AppTheme &t) { return t.colors.primaryText; });
    return label;
}

QLabel *hint(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    bindLabelStyle(label, theme().text.bodyMedium, [](const AppTheme &t) { return t.hintColor; });
    return label;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    bindLabelStyle(label, theme().text.titleMedium.withWeight(QFont::DemiBold),
                   [](const AppTheme &t) {
                       // The dark theme takes the scheme's text colour for surfaces; the brand
                       // colour is used in the light one.
                       return t.isDark() ? t.scheme.onSurface : AppColors::brandLight();
                   });
    return label;
}

QWidget *retryPanel(const QString &message, std::function<void()> retry, QWidget *parent)
{
    const AppTheme &t = theme();
    auto *panel = new QWidget(parent);
    panel->setObjectName(u"aiLoadFailed"_s);
    auto *column = new QVBoxLayout(panel);
    column->setSpacing(t.spacing.md);
    // This stretch and its twin after the button share the spare height, which keeps the text and
    // the button in the middle of a panel of any height.
    column->addStretch(1);
    QLabel *shown = text(message, t.text.bodyMedium, panel);
    shown->setAlignment(Qt::AlignCenter);
    shown->setWordWrap(true);
    column->addWidget(shown);
    const AiSettingsMetrics m = aiSettingsMetrics(t);
    CommonButton::Options look;
    look.label = AppLocalizations::of(parent).uiKitRetry();
    look.width = m.retryWidth;
    look.height = m.buttonHeight;
    auto *button = new CommonButton(look, syncAction(std::move(retry)), panel);
    button->setObjectName(u"aiRetry"_s);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return panel;
}

QWidget *closeButton(QWidget *parent)
{
    const int side = aiSettingsMetrics(theme()).closeIcon;
    auto *close =
        new IconTapButton(u"assets/svgs/cross_icon.svg"_s, QSize(side, side), std::nullopt, parent);
    close->setObjectName(u"aiSheetClose"_s);
    // The parent is the connection's context as well as the widget whose route is closed, so the
    // connection ends with it and the captured pointer is not used after its destruction.
    QObject::connect(close, &QAbstractButton::clicked, parent, [parent] { closeRouteOf(parent); });
    return close;
}

// Without a context the root navigator is used, which is why the texts are looked up from the
// navigator and not from the context. If there is no navigator, the coroutine completes at once
// and nothing is shown.
QCoro::Task<> showSuccessDialog(QWidget *context, QString message)
{
    Navigator *navigator = context ? Navigator::of(context) : Navigator::root();
    if (!navigator)
        co_return;
    auto shown = navigator->pushModal(
        successRoute(AppLocalizations::of(navigator).aiProvSuccessful(), message));
    co_await std::move(shown);
}

void openLink(const QString &url)
{
    // A link with the scheme "http" or "file" is dropped without a message, and so is one without
    // a scheme, since its scheme() is empty.
    const QUrl link(url);
    // Only the table's own web pages: nothing else is ever handed out.
    if (url.isEmpty() || !link.isValid() || link.scheme() != u"https")
        return;
    QDesktopServices::openUrl(link);
}

bool isWide(const QWidget *widget)
{
    return ScreenSizeUtil::isDesktopSize(widget);
}

Card::Card(std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap))
{
    if (m_onTap)
        setCursor(Qt::PointingHandCursor);
    // Hover tracking makes Qt repaint the card when the pointer enters or leaves. paintEvent()
    // relies on that for the accent border; a card without a tap action has no hover look and
    // needs no such repaints.
    setAttribute(Qt::WA_Hover, bool(m_onTap));
}

void Card::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

void Card::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = aiSettingsMetrics(t).cardRadius;
    QPainterPath shape;
    // A pen of width 1 is centred on its path, so the path is moved in by half a pixel. On a card
    // 200 wide it runs from 0.5 to 199.5 and the line fills 0 to 1 and 199 to 200; on the bare
    // rectangle half of it would be cut off.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, t.scheme.surface);
    // setHighlighted() gives the accent with or without the pointer, while hovering counts just
    // for a card that can be tapped.
    const bool accent = m_highlighted || (m_onTap && underMouse());
    painter.setPen(QPen(accent ? t.brandAccent() : t.colors.border, 1));
    painter.drawPath(shape);
}

// The tap runs on release, with the left button and inside the card, so a press can be called off
// by dragging away before letting go.
void Card::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (m_onTap && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
        m_onTap();
}

// Neither widget may have a layout yet, as both get one here. The scroll area takes the spare
// height, so the close mark stays in place while the entries scroll.
QVBoxLayout *sheetFrame(QWidget *sheet, QWidget *list, int gap)
{
    const AppTheme &t = theme();
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(SpacingTokens::all(t.spacing.lg));
    column->setSpacing(t.spacing.md);
    column->addWidget(closeButton(sheet), 0, Qt::AlignRight);
    auto *entries = new QVBoxLayout(list);
    entries->setContentsMargins(QMargins());
    entries->setSpacing(gap);
    column->addWidget(themedScrollArea(list, sheet), 1);
    return entries;
}

void showKeyRefusal(QWidget *context, const QString &message)
{
    const AppLocalizations &l10n = AppLocalizations::of(context);
    AppToast::show(message.isEmpty() ? l10n.aiProvInvalidKey()
                                     : AppLocalizationsExt::resolve_api_error(l10n, message),
                   errorToast());
}

// Call it from the sheet's own paintEvent(), because Qt allows painting on a widget there. The
// temporary painter ends with the statement, so the caller can open another one afterwards.
void paintSheetSurface(QWidget *sheet)
{
    QPainter(sheet).fillRect(sheet->rect(), theme().scheme.surface);
}

void paintPageGround(QWidget *page)
{
    const AppTheme &t = theme();
    QPainter(page).fillRect(page->rect(), t.isDark() ? t.scheme.surface : t.colors.pageBackground);
}

// The title is used just for the bar, so an embedded page ignores it. The returned column has no
// widget of its own: bodies added to it need the page as their parent.
QVBoxLayout *pageFrame(QWidget *page, bool embedded, const QString &title)
{
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(QMargins());
    outer->setSpacing(0);
    if (!embedded) {
        CommonAppBar::Options bar;
        bar.title = title;
        bar.onBack = [page] { closeRouteOf(page); };
        outer->addWidget(new CommonAppBar(bar, page));
    }
    auto *content = new QVBoxLayout;
    outer->addLayout(content, 1);
    return content;
}

// The caller's pointer is taken by reference and replaced, so it must start as null. The old body
// is hidden at once but deleted later, which lets a button inside it trigger the rebuild.
QVBoxLayout *freshBody(QWidget *&body, QVBoxLayout *content, QWidget *page)
{
    if (body) {
        body->hide();
        body->deleteLater();
    }
    body = new QWidget(page);
    content->addWidget(body, 1);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(SpacingTokens::all(theme().spacing.xl));
    return layout;
}

// Existing data wins over loading, so a reload leaves the list on screen. With no data, loading
// gives the spinner and otherwise the retry panel appears; `retry` is used in that last case
// alone. On false the layout is untouched and the caller fills it.
bool showFirstLoad(QVBoxLayout *layout, QWidget *body, bool hasData, bool loading,
                   std::function<void()> retry)
{
    if (hasData)
        return false;
    if (loading)
        layout->addWidget(AppLoadingIndicator::centered(35, body), 1);
    else
        layout->addWidget(
            retryPanel(AppLocalizations::of(body).rolesFailedToLoad(), std::move(retry), body), 1);
    return true;
}

void addConnectButton(QVBoxLayout *layout, QWidget *page, qreal fraction, const QString &name,
                      std::function<void()> open)
{
    const AiSettingsMetrics m = aiSettingsMetrics(theme());
    const bool wide = isWide(page);
    CommonButton::Options look;
    look.label = AppLocalizations::of(page).aiProvConnect();
    look.height = m.buttonHeight;
    // The width is worked out once, when the button is built: in a window 1600 wide a fraction of
    // 0.25 gives 400, unless termsConnectWidth is larger. A later resize does not change it, so
    // the page has to build the button anew.
    if (wide)
        look.width = std::max(m.termsConnectWidth, int(page->window()->width() * fraction));
    auto *button = new CommonButton(look, syncAction(std::move(open)), layout->parentWidget());
    button->setObjectName(name);
    if (!wide)
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The narrow form passes no alignment, because an aligned item keeps its preferred width and
    // would not fill the row.
    layout->addWidget(button, 0, wide ? Qt::AlignRight : Qt::Alignment());
}

// The key text is displayed as it is passed, so masking is up to the caller. The card must not
// have a layout yet.
QHBoxLayout *keyCard(QWidget *card, const QString &icon, const QString &name, const QString &masked,
                     const QString &keyName)
{
    const AppTheme &t = theme();
    const AiSettingsMetrics m = aiSettingsMetrics(t);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(SpacingTokens::all(t.spacing.lg));
    column->setSpacing(t.spacing.md);
    auto *top = new QHBoxLayout;
    top->setSpacing(t.spacing.md);
    top->addWidget(new CommonSvg(icon, QSize(m.activeIcon, m.activeIcon), std::nullopt, card));
    top->addWidget(text(name, t.text.titleMedium.withWeight(QFont::DemiBold), card), 1);
    column->addLayout(top);
    column->addWidget(text(AppLocalizations::of(card).aiProvApiKey(), t.text.labelLarge, card));
    auto *row = new QHBoxLayout;
    row->setSpacing(t.spacing.md);
    auto *key = new ElidedLabel(masked, card);
    key->setObjectName(keyName);
    // The key label may shrink to half its maximum and no further: a maximum of 240 gives a range
    // of 120 to 240, leaving room for the actions added to the returned row.
    key->setMaximumWidth(m.keyBoxMaxWidth);
    key->setMinimumWidth(m.keyBoxMaxWidth / 2);
    bindLabelStyle(key, t.text.caption, [](const AppTheme &th) { return th.colors.primaryText; });
    row->addWidget(key);
    column->addLayout(row);
    return row;
}

// The colours are passed as values read now, so a mark already built keeps them until it is built
// again.
QWidget *linkMark(bool linked, int side, QWidget *parent)
{
    const AppTheme &t = theme();
    return new CommonSvg(
        linked ? u"assets/svgs/already_link_icon.svg"_s : u"assets/svgs/link_strike_icon.svg"_s,
        QSize(side, side),
        linked ? std::optional(t.brandAccent()) : std::optional(AppColors::lightHint()), parent);
}

// The form is chosen when the sheet opens and is not looked at again. `wideFraction` matters in
// the wide form alone, and `narrowColor` in the narrow one.
QCoro::Task<> showAdaptiveSheet(QWidget *sheet, QWidget *context, qreal wideFraction,
                                std::optional<QColor> narrowColor)
{
    if (isWide(context)) {
        auto shown = showWindowSideSheet(sheet, context, wideFraction);
        co_await std::move(shown);
        co_return;
    }
    AppSideSheet::BottomOptions options;
    options.heightFactor = 0.9;
    options.sheetColor = narrowColor;
    auto shown = AppSideSheet::bottom(sheet, context, options);
    co_await std::move(shown);
}

} // namespace tavrin::ai_view
