/*
 * Shortens long message bodies to a fixed height with a fading lower edge and lets the reader
 * expand them. The widget keeps no expanded flag of its own: a click toggles the message id in the
 * shared ExpandedMessageIds, whose changed() signal leads back to refresh(), which updates the
 * label, the fade and the geometry. Lists without widgets get the same height and fade from
 * paintCollapsedBody().
 */
#include "shared/message_body/collapsible_message_body.h"

#include "l10n/app_localizations.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"
#include "utils/rich_text/delta_text.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Fully visible down to the fade's start, then linearly transparent. A mask
// reads only alpha, so any colour of the theme serves as its ink.
QLinearGradient collapsibleBodyFade(qreal top)
{
    QColor opaque = theme().scheme.onSurface;
    opaque.setAlpha(255);
    QColor clear = opaque;
    clear.setAlpha(0);
    QLinearGradient fade(QPointF(0, top), QPointF(0, top + LongBodyRule::kCollapsedHeight));
    fade.setColorAt(0, opaque);
    // Gradient stops are fractions of the height: 224 / 252 is about 0.889, so only the last 28
    // pixels fade.
    fade.setColorAt(LongBodyRule::kFadeStart / LongBodyRule::kCollapsedHeight, opaque);
    fade.setColorAt(1, clear);
    return fade;
}

} // namespace

void ExpandedMessageIds::toggle(const QString &messageId)
{
    // QSet::remove() tells whether the id was present, so its result decides if the id has to be
    // inserted.
    if (!m_ids.remove(messageId))
        m_ids.insert(messageId);
    Q_EMIT changed();
}

void ExpandedMessageIds::clear()
{
    // Clearing an empty set emits nothing, which spares the listening bodies a refresh.
    if (m_ids.isEmpty())
        return;
    m_ids.clear();
    Q_EMIT changed();
}

int LongBodyRule::charLimit(std::optional<qreal> width)
{
    // A missing, infinite, NaN, zero or negative width falls back to 273 and so to 700 characters.
    // A width of 546 gives 1400, and 100 gives 256 (256.41 rounded).
    const qreal available = width && std::isfinite(*width) && *width > 0 ? *width : kReferenceWidth;
    // std::lround rounds halves away from zero.
    return int(std::lround(available / kReferenceWidth * kReferenceChars));
}

int LongBodyRule::lineBreakCount(QStringView text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\n') {
            ++count;
        } else if (text.at(i) == u'\\' && i + 1 < text.size() && text.at(i + 1) == u'n') {
            // A line break escaped inside delta JSON: both characters go.
            ++count;
            ++i;
        }
    }
    return count;
}

bool LongBodyRule::isLong(QStringView text, std::optional<qreal> width)
{
    // The thirteenth break makes a body long at any width; with twelve or fewer the character
    // count decides.
    if (lineBreakCount(text) > kMaxLineBreaks)
        return true;
    const int limit = charLimit(width);
    // The raw length first, so short bodies are never decoded.
    return text.size() > limit && deltaToReadableText(text).size() > limit;
}

QFont messageMoreLabelFont(const AppTheme &theme)
{
    return theme.font(theme.text.caption.withWeight(QFont::DemiBold));
}

QColor messageMoreLabelColor(const AppTheme &theme)
{
    return theme.colors.brand;
}

void paintCollapsedBody(QPainter &painter, const DeltaContentLayout &layout, QPointF origin,
                        const DeltaPaintState &state, const AppTheme &theme)
{
    // The image is allocated in device pixels and tagged with the ratio, so the painting below
    // stays in logical units: a body 300 wide at ratio 2 gets an image of 600 × 504.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSizeF box(std::max<qreal>(layout.size().width(), 1), LongBodyRule::kCollapsedHeight);
    QImage image((box * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter inner(&image);
        inner.setClipRect(QRectF(QPointF(0, 0), box));
        layout.paint(inner, QPointF(0, 0), state, theme);
        // DestinationIn keeps what is already painted and scales it by the fade's alpha. Doing
        // this in a separate image leaves the pixels the caller's painter drew earlier untouched.
        inner.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        inner.fillRect(QRectF(QPointF(0, 0), box), collapsibleBodyFade(0));
    }
    painter.drawImage(origin, image);
}

CollapsibleMessageBody::CollapsibleMessageBody(QString messageId, QString text, QWidget *child,
                                               ExpandedMessageIds &expanded, QWidget *parent)
    : QWidget(parent)
    , m_messageId(std::move(messageId))
    , m_text(std::move(text))
    , m_expanded(&expanded)
    , m_viewport(new QWidget(this))
    , m_child(child)
    , m_toggle(new QLabel(this))
{
    setObjectName(u"collapsibleMessageBody"_s);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_viewport->setObjectName(u"collapsibleBodyViewport"_s);
    // Reparenting hides a widget, so the child has to be shown again afterwards. As a child of the
    // viewport it is clipped to the viewport's height.
    m_child->setParent(m_viewport);
    m_child->show();
    m_child->installEventFilter(this);
    m_toggle->setObjectName(u"collapsibleBodyToggle"_s);
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->installEventFilter(this);
    // Any toggle in the set refreshes this body, whichever message it was for. With the widget as
    // context, the connection ends when the widget is destroyed.
    connect(&expanded, &ExpandedMessageIds::changed, this, [this] { refresh(); });
    themeController().bind(this, [this](const AppTheme &) { refresh(); });
    refresh();
}

CollapsibleMessageBody::~CollapsibleMessageBody() = default;

bool CollapsibleMessageBody::isLong() const
{
    return LongBodyRule::isLong(m_text, width() > 0 ? std::optional<qreal>(width()) : std::nullopt);
}

bool CollapsibleMessageBody::isExpanded() const
{
    // The QPointer turns null if the shared set is destroyed first; the body then counts as
    // collapsed.
    return m_expanded && m_expanded->contains(m_messageId);
}

QWidget *CollapsibleMessageBody::toggle() const
{
    return m_toggle;
}

void CollapsibleMessageBody::refresh()
{
    const AppTheme &t = theme();
    const AppLocalizations &texts = AppLocalizations::of(this);
    auto *label = static_cast<QLabel *>(m_toggle);
    label->setFont(messageMoreLabelFont(t));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, messageMoreLabelColor(t));
    label->setPalette(palette);
    const bool expanded = isExpanded();
    label->setText(expanded ? texts.messageBodySeeLess() : texts.messageBodySeeMore());
    label->adjustSize();
    const bool collapsed = isLong() && !expanded;
    if (collapsed) {
        // The effect is kept while the body stays collapsed and only its mask is renewed. Setting
        // a null effect on expansion makes Qt delete the old one.
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_viewport->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(m_viewport);
            m_viewport->setGraphicsEffect(effect);
        }
        effect->setOpacityMask(QBrush(collapsibleBodyFade(0)));
    } else if (m_viewport->graphicsEffect()) {
        m_viewport->setGraphicsEffect(nullptr);
    }
    m_toggle->setVisible(isLong());
    // The preferred height may have changed, so the parent's layout is told first; arrange() then
    // places the children within the current size.
    updateGeometry();
    arrange();
}

void CollapsibleMessageBody::arrange()
{
    const int w = width();
    const int childHeight =
        m_child->hasHeightForWidth() ? m_child->heightForWidth(w) : m_child->sizeHint().height();
    const bool longBody = isLong();
    const int bodyHeight =
        longBody && !isExpanded() ? int(LongBodyRule::kCollapsedHeight) : childHeight;
    // The child keeps its full height even when collapsed, and the shorter viewport cuts it off.
    m_viewport->setGeometry(0, 0, w, bodyHeight);
    m_child->setGeometry(0, 0, w, childHeight);
    if (longBody) {
        m_toggle->move(0, bodyHeight + int(LongBodyRule::kToggleGap));
        m_toggle->resize(m_toggle->sizeHint());
    }
}

int CollapsibleMessageBody::heightForWidth(int width) const
{
    // Measures for the offered width, not the current one, so a layout can try widths first. A
    // collapsed body with a toggle 16 high needs 252 + 4 + 16 = 272 pixels.
    const int childHeight = m_child->hasHeightForWidth() ? m_child->heightForWidth(width)
                                                         : m_child->sizeHint().height();
    const bool longBody =
        LongBodyRule::isLong(m_text, width > 0 ? std::optional<qreal>(width) : std::nullopt);
    if (!longBody)
        return childHeight;
    const int bodyHeight = isExpanded() ? childHeight : int(LongBodyRule::kCollapsedHeight);
    return bodyHeight + int(LongBodyRule::kToggleGap) + m_toggle->sizeHint().height();
}

QSize CollapsibleMessageBody::sizeHint() const
{
    const QSize child = m_child->sizeHint();
    const int w = width() > 0 ? width() : child.width();
    return QSize(child.width(), heightForWidth(w));
}

QSize CollapsibleMessageBody::minimumSizeHint() const
{
    return QSize(0, 0);
}

void CollapsibleMessageBody::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The character limit follows the width, so a resize can turn a short body long or the
    // reverse; moving the children alone would leave the fade and the toggle stale.
    refresh();
}

void CollapsibleMessageBody::paintEvent(QPaintEvent *) {}

bool CollapsibleMessageBody::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_toggle && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && m_expanded) {
            m_expanded->toggle(m_messageId);
            return true;
        }
    }
    // No layout manages the child here, so a layout request that reaches it is the cue to measure
    // it again.
    if (watched == m_child && event->type() == QEvent::LayoutRequest)
        refresh();
    return QWidget::eventFilter(watched, event);
}

void CollapsibleMessageBody::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
}

} // namespace tavrin

#include "moc_collapsible_message_body.cpp"
