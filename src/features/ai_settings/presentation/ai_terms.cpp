/*
 * Builds the AI terms view in three pieces: a card with the text, a sheet that scrolls the card
 * above a "Connect" button, and a link button that runs a given callback. openAiTermsSheet()
 * starts showAiTermsSheet() detached and wraps the connect callback so that it is dropped if the
 * calling widget has gone. Pressing "Connect" closes the sheet first and then runs that callback.
 */
#include "features/ai_settings/presentation/ai_terms.h"

#include "core/async/detached_task.h"

#include "features/ai_settings/presentation/ai_settings_metrics.h"
#include "features/ai_settings/presentation/ai_view_parts.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The colour is passed as a function of the theme, not as a fixed value, so the style binding can
// work it out from whichever theme it is given.
QLabel *wrapped(const QString &text, TextStyle style, ThemeColorOf color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    bindLabelStyle(label, style, std::move(color));
    return label;
}

QColor primary(const AppTheme &t)
{
    return t.colors.primaryText;
}

QColor accent(const AppTheme &t)
{
    return t.brandAccent();
}

// The sheet's body: close, the card scrolling, "Connect" at the right.
class AiTermsSheet final : public QWidget {
public:
    // The parent is needed while constructing, because the button's text is looked up through it;
    // termsSheet() detaches the sheet afterwards.
    AiTermsSheet(std::function<void()> onConnect, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_onConnect(std::move(onConnect))
    {
        setObjectName(u"aiTermsSheet"_s);
        const AppTheme &t = theme();
        const AiSettingsMetrics m = aiSettingsMetrics(t);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(SpacingTokens::all(t.spacing.lg));
        column->setSpacing(t.spacing.md);
        column->addWidget(ai_view::closeButton(this), 0, Qt::AlignRight);
        auto *card = new AiTermsCard;
        // The stretch of 1 gives the spare height to the scroll area, so long terms scroll while
        // the close and "Connect" buttons stay in view.
        column->addWidget(themedScrollArea(card, this), 1);
        CommonButton::Options look;
        look.label = AppLocalizations::of(parent).aiProvConnect();
        look.width = m.termsConnectWidth;
        look.height = m.buttonHeight;
        auto *connectButton = new CommonButton(look, syncAction([this] { connectNow(); }), this);
        connectButton->setObjectName(u"aiTermsConnect"_s);
        column->addWidget(connectButton, 0, Qt::AlignRight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), theme().scheme.surface);
    }

private:
    // The callback is copied to a local because closing the route can destroy this sheet together
    // with m_onConnect. An empty callback just closes the sheet.
    void connectNow()
    {
        // Closed first: the connection sheet opens over the page, not over this.
        std::function<void()> next = m_onConnect;
        closeRouteOf(this);
        if (next)
            next();
    }

    std::function<void()> m_onConnect;
};

} // namespace

// Lays out the terms from top to bottom in reading order; the order of the calls below is the
// order on screen.
AiTermsCard::AiTermsCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"aiTermsCard"_s);
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(SpacingTokens::all(t.spacing.lg));
    column->setSpacing(t.spacing.sm);
    column->addWidget(
        wrapped(l10n.aiProvTermsTitle(), t.text.titleLarge.withWeight(QFont::Bold), primary, this));
    column->addWidget(wrapped(l10n.aiProvTermsIntro1(), t.text.bodyMedium, primary, this));
    column->addWidget(wrapped(l10n.aiProvTermsIntro2(), t.text.bodyMedium, primary, this));
    // Adds a small gap on top of the column's own spacing, so a heading stands closer to its text
    // than to the section before. Both helpers capture locals by reference and must not outlive
    // this constructor.
    const auto section = [&](const QString &title) {
        column->addSpacing(t.spacing.sm);
        column->addWidget(
            wrapped(title, t.text.titleMedium.withWeight(QFont::DemiBold), accent, this));
    };
    const auto bullet = [&](const QString &text) {
        column->addWidget(wrapped(u"•  "_s + text, t.text.bodySmall, primary, this));
    };
    section(l10n.aiProvTermsAcceptanceTitle());
    column->addWidget(wrapped(l10n.aiProvTermsAcceptance(), t.text.bodyMedium, primary, this));
    section(l10n.aiProvTermsLicenseTitle());
    column->addWidget(wrapped(l10n.aiProvTermsLicense(), t.text.bodyMedium, primary, this));
    column->addWidget(wrapped(l10n.aiProvTermsYouWillNot(), t.text.bodyMedium, primary, this));
    bullet(l10n.aiProvTermsNoReverse());
    bullet(l10n.aiProvTermsNoAbuse());
    bullet(l10n.aiProvTermsNoOverload());
    bullet(l10n.aiProvTermsNoSharing());
    section(l10n.aiProvTermsKeysTitle());
    bullet(l10n.aiProvTermsKeepConfidential());
    bullet(l10n.aiProvTermsReportMisuse());
    bullet(l10n.aiProvTermsNegligence());
    // Takes up leftover height when the card is taller than its text, so the lines are not spread
    // apart.
    column->addStretch(1);
}

AiTermsCard::~AiTermsCard() = default;

void AiTermsCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The corner radius equals the card's content margin, so the text starts inside the curve of
    // the corners.
    const qreal radius = theme().spacing.lg;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, theme().scheme.surface);
}

namespace {

// The sheet is built with the context as parent so that its constructor can find the translations,
// then released from it. The result has no parent, and the caller must pass it on to an owner, as
// showAiTermsSheet() does.
QWidget *termsSheet(std::function<void()> onConnect, QWidget *context)
{
    auto *sheet = new AiTermsSheet(std::move(onConnect), context);
    sheet->setParent(nullptr);
    return sheet;
}

} // namespace

QCoro::Task<> showAiTermsSheet(QWidget *context, std::function<void()> onConnect)
{
    // Without a context there is nothing to open over, so the task finishes at once and the
    // callback is dropped.
    if (!context)
        co_return;
    auto shown = ai_view::showAdaptiveSheet(termsSheet(std::move(onConnect), context), context,
                                            aiSettingsMetrics(theme()).termsSheetFraction,
                                            theme().scheme.surface);
    // Resumes when the sheet closes, whichever way that happens; "Connect" reports through the
    // callback, not through this task.
    co_await std::move(shown);
}

void openAiTermsSheet(QWidget *context, std::function<void()> onConnect)
{
    // The sheet can stay open for long and calls back after closing, so the context is checked
    // again at that moment. If it has been deleted, the press on "Connect" closes the sheet and
    // does nothing more.
    const QPointer<QWidget> guard(context);
    startDetached(showAiTermsSheet(context,
                                   [guard, onConnect = std::move(onConnect)] {
                                       if (guard && onConnect)
                                           onConnect();
                                   }),
                  context, [] {});
}

// The callback is moved into the click handler, which lives as long as the link. An empty callback
// gives a link that does nothing when clicked.
QWidget *aiTermsLink(std::function<void()> open, QWidget *parent)
{
    auto *link = new QPushButton(AppLocalizations::of(parent).aiProvTermsTitle(), parent);
    link->setObjectName(u"aiTermsLink"_s);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    QFont font = theme().font(theme().text.caption);
    font.setUnderline(true);
    link->setFont(font);
    // Changes a copy of the link's own palette, so the accent colour applies to its text and the
    // other colours stay.
    QPalette palette = link->palette();
    palette.setColor(QPalette::ButtonText, theme().brandAccent());
    link->setPalette(palette);
    QObject::connect(link, &QPushButton::clicked, link, [open = std::move(open)] {
        if (open)
            open();
    });
    return link;
}

} // namespace tavrin

#include "moc_ai_terms.cpp"
