/*
 * Stacks a thin, self-painted warning strip over a page and shows it while the live-updates status
 * is anything other than live. The binding made in the constructor leads to render, which stores
 * the status in m_status, then sets the strip's font and text and shows or hides it. The strip
 * derives its height from the font and the text, and the layout leaves the rest to the page. The
 * query methods answer from m_status, so they describe the last render and not a fresh read of the
 * provider.
 */
#include "app/root/live_updates_offline_banner.h"

#include "app/root/main_layout_providers.h"
#include "core/state/provider_container.h"
#include "l10n/app_localizations.h"
#include "shared/feedback/app_toast.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kBannerVerticalPadding = 6;

// The strip itself: a warning tint across the page's width, a small alert
// mark and one elided line of text, centred.
class LiveUpdatesStrip final : public QWidget {
public:
    explicit LiveUpdatesStrip(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"liveUpdatesBannerStrip"_s);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Qt no longer clears the background with this attribute, so paintEvent has to cover the
        // whole rect itself; its first fillRect does that.
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_binding = bindView(this, [this] {
            updateGeometry();
            update();
        });
    }

    // Equal text returns early, which spares a relayout and repaint on renders that change
    // nothing. The text is painted and not held in a label, so it is also set as the accessible
    // name for screen readers.
    void setText(const QString &text)
    {
        if (text == m_text)
            return;
        m_text = text;
        setAccessibleName(text);
        updateGeometry();
        update();
    }
    [[nodiscard]] const QString &text() const { return m_text; }

    // The height is the taller of text line and mark plus padding on both sides: a line of 18 and
    // a mark of 16 would give 18 + 2 * 6 = 30.
    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        const int w = 2 * theme().spacing.lg + theme().iconSize.xs + theme().spacing.sm +
                      fm.horizontalAdvance(m_text);
        // Burmese falls back to a font with taller marks than the primary one.
        const int line = qMax(fm.height(), fm.boundingRect(m_text).height());
        return {w, qMax(line, theme().iconSize.xs) + 2 * kBannerVerticalPadding};
    }
    // A minimum width of 0 keeps a long translation from forcing the window wider; paintEvent
    // elides the text instead. The height is never given up.
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange)
            updateGeometry();
        QWidget::changeEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter p(this);
        p.fillRect(rect(), lerpColor(t.scheme.surface, t.colors.warning, t.isDark() ? 0.28 : 0.2));
        QColor edge = t.colors.warning;
        edge.setAlphaF(0.6f);
        p.fillRect(QRect(0, height() - 1, width(), 1), edge);

        const QFontMetrics fm(font());
        // Width left for the text after both side margins, the mark and the gap. With margins of
        // 16, a mark of 16 and a gap of 8, a strip 400 wide leaves 344. On a very narrow strip
        // this goes negative, hence the qMax below.
        const int room =
            width() - 2 * theme().spacing.lg - theme().iconSize.xs - theme().spacing.sm;
        const QString shown = fm.elidedText(m_text, Qt::ElideRight, qMax(0, room));
        const int groupWidth =
            theme().iconSize.xs + theme().spacing.sm + fm.horizontalAdvance(shown);
        // Centres mark, gap and text as one group: in that 400 wide strip a text of 200 makes a
        // group of 224, starting at 88. A text elided to the full 344 makes 368 and starts at 16,
        // the side margin, which is also the lower bound.
        const int left = qMax(theme().spacing.lg, (width() - groupWidth) / 2);

        p.setRenderHint(QPainter::Antialiasing);
        const QRectF mark(left, (height() - theme().iconSize.xs) / 2.0, theme().iconSize.xs,
                          theme().iconSize.xs);
        p.setPen(Qt::NoPen);
        p.setBrush(t.colors.warning);
        p.drawEllipse(mark);
        // An exclamation mark cut from the disc, in the page's colour.
        p.setBrush(t.scheme.surface);
        const qreal cx = mark.center().x();
        p.drawRoundedRect(QRectF(cx - 1, mark.top() + 3, 2, 5.5), 1, 1);
        p.drawEllipse(QPointF(cx, mark.bottom() - 3), 1.1, 1.1);

        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(t.scheme.onSurface);
        p.setFont(font());
        const QRect textBox(left + theme().iconSize.xs + theme().spacing.sm, 0,
                            width() - left - theme().iconSize.xs - theme().spacing.sm, height());
        p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

private:
    QString m_text;
    ViewBinding m_binding;
};

} // namespace

// The child is reparented by the layout, so the banner owns it from here on. The binding captures
// the container by reference, so the container has to outlive the banner.
LiveUpdatesOfflineBanner::LiveUpdatesOfflineBanner(ProviderContainer &container, QWidget *child,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_child(child)
    , m_strip(new LiveUpdatesStrip(this))
    , m_status(LiveUpdatesStatus::live)
{
    setObjectName(u"liveUpdatesOfflineBanner"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->setSpacing(0);
    layout->addWidget(m_strip);
    layout->addWidget(m_child, 1);
    m_strip->hide();
    // The window's scope is looked up when a text is needed: this widget is
    // moved between the layout's two forms after it is built.
    m_binding = bindView(
        this, container, [this, &container] { render(container); }, liveUpdatesStatusProvider);
}

LiveUpdatesOfflineBanner::~LiveUpdatesOfflineBanner() = default;

bool LiveUpdatesOfflineBanner::isDegraded() const
{
    return m_status != LiveUpdatesStatus::live;
}

// Searches the descendants of the window, not the window itself. isVisible also takes the
// ancestors into account, so a banner on a hidden page or in a hidden window does not count.
bool LiveUpdatesOfflineBanner::showsOffline(const QWidget *window)
{
    if (!window)
        return false;
    const QList<LiveUpdatesOfflineBanner *> banners =
        window->findChildren<LiveUpdatesOfflineBanner *>();
    return std::any_of(banners.cbegin(), banners.cend(), [](const LiveUpdatesOfflineBanner *b) {
        return b->m_status == LiveUpdatesStatus::offline && b->m_strip->isVisible();
    });
}

// Hiding the strip leaves its last text in place, so the status decides whether there is anything
// to report.
QString LiveUpdatesOfflineBanner::stripText() const
{
    return isDegraded() ? static_cast<LiveUpdatesStrip *>(m_strip)->text() : QString();
}

// The status is stored first because the live case returns early, and isDegraded and stripText
// must see the new value even then. The two impaired cases fall out of the switch to the shared
// show at the end.
void LiveUpdatesOfflineBanner::render(ProviderContainer &container)
{
    m_status = container.read(liveUpdatesStatusProvider);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    auto *strip = static_cast<LiveUpdatesStrip *>(m_strip);
    const AppTheme &t = theme();
    strip->setFont(t.font(t.text.bodySmall.withWeight(QFont::Medium)));
    switch (m_status) {
    case LiveUpdatesStatus::live: strip->hide(); return;
    case LiveUpdatesStatus::offline:
        strip->setText(l10n.shellOfflineBanner());
        // A request that failed a moment before the banner came said it already.
        AppToast::withdrawNoConnection();
        break;
    case LiveUpdatesStatus::reconnecting: strip->setText(l10n.shellReconnectingBanner()); break;
    }
    strip->show();
}

} // namespace tavrin

#include "moc_live_updates_offline_banner.cpp"
