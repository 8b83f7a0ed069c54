#include "features/chat/presentation/message_view/bubble_layout.h"

#include "features/chat/domain/expiry_labels.h"
#include "features/chat/presentation/message_view/bubble_metrics.h"
#include "features/chat/presentation/message_view/bubble_painting.h"
#include "features/chat/presentation/message_view/bubble_row_builders.h"
#include "features/chat/presentation/message_view/message_marker_painter.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/layout/screen_size_util.h"
#include "shared/message_body/delta_content_context.h"
#include "shared/theme/theme_controller.h"
#include "utils/rich_text/delta_text.h"

#include <QFontMetrics>
#include <QImage>

#include <algorithm>

namespace tavrin {

namespace {

const QString kBubbleVoiceBody = QStringLiteral(u"🎤 Voice message");
const QString kBubbleTick = QStringLiteral(u"✅");

} // namespace

int bubbleMaxWidth(QSize window, bool isEditing)
{
    const bool desktop = ScreenSizeUtil::isDesktopSize(window);
    const double f = desktop ? (isEditing ? 0.5 : 0.3) : (isEditing ? 0.85 : 0.7);
    return int(window.width() * f);
}

qint64 expiryRemainingSeconds(qint64 windowSeconds, const std::optional<ExpiringMessage> &clock,
                              Instant now)
{
    if (!clock || clock->isFired)
        return windowSeconds;
    const qint64 leftMs = std::max<qint64>(0, clock->expiresAt().millis() - now.millis());
    return (leftMs + 999) / 1000;
}

QString tombstoneLabel(const AppLocalizations &texts, std::optional<qint64> autoDeleteSeconds)
{
    return deletedMessageLabel(texts, autoDeleteSeconds);
}

QList<QPair<QString, qint64>> chipReactions(const BubbleInputs &inputs)
{
    QList<QPair<QString, qint64>> out;
    const bool iTicked = inputs.myReactions.contains(kBubbleTick);
    for (const auto &entry : inputs.reactionCounts) {
        if (iTicked && entry.first == kBubbleTick && entry.second == 1)
            continue;
        if (entry.second > 0)
            out.append(entry);
    }
    return out;
}

bool hasTranslatableText(const QString &body)
{
    if (body == kBubbleVoiceBody)
        return false;
    return !deltaToPlainText(body).trimmed().isEmpty();
}

QString bubblePlainText(const QString &body)
{
    return deltaToPlainText(body);
}

std::shared_ptr<const BubbleLayout> BubbleLayout::build(const ChatMessage &m,
                                                        const BubbleInputs &inputs,
                                                        const BubbleLayoutContext &context,
                                                        int width)
{
    BubbleLayoutContext ctx = context;
    if (!ctx.texts)
        ctx.texts = &AppLocalizations::forLanguageCode(u"en");
    const BubbleMetrics metrics = bubbleMetrics(theme());
    if (m.messageType == MessageType::System)
        return bubble_rows::systemRow(m, ctx, width);
    if (m.isDeleted)
        return bubble_rows::tombstoneRow(m, inputs, ctx, metrics, width);
    return bubble_rows::bubbleRow(m, inputs, ctx, metrics, width);
}

void BubbleLayout::paint(QPainter &p, const BubbleLayoutContext &context,
                         const BubblePaintState &state) const
{
    if (kind == BubbleKind::System) {
        if (systemMessage)
            MessageMarkerPainter::paintSystemEvent(p, *systemMessage, context,
                                                   QRect(QPoint(0, 0), size));
        return;
    }
    if (halfOpacity) {
        // The whole row at half opacity, as one layer: stacked parts (the
        // sending pile's tiles) must not show through each other.
        const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        QImage layer(size * ratio, QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        {
            QPainter lp(&layer);
            lp.setRenderHints(p.renderHints());
            paintOpaque(lp, context, state);
        }
        p.save();
        p.setOpacity(p.opacity() * 0.5);
        p.drawImage(QPoint(0, 0), layer);
        p.restore();
        return;
    }
    paintOpaque(p, context, state);
}

void BubbleLayout::paintOpaque(QPainter &p, const BubbleLayoutContext &context,
                               const BubblePaintState &state) const
{
    const AppTheme &t = theme();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const BubbleFillItem &f : fills) {
        p.setPen(f.stroke && f.strokeWidth > 0 ? QPen(*f.stroke, f.strokeWidth) : QPen(Qt::NoPen));
        p.setBrush(f.fill);
        p.drawPath(f.path);
    }
    for (const BubbleBodyItem &b : bodies)
        b.body->paint(p, b.origin, b.collapsed, deltaContentContext().avatars(),
                      b.main ? state.bodySelection : state.quoteSelection);
    for (const BubbleBlockItem &b : blocks)
        b.block->paint(p, b.rect, state);
    for (const BubbleAvatarItem &a : avatars) {
        if (a.picture) {
            QImage image;
            if (a.profile && a.wide && context.widePicture)
                image = context.widePicture(*a.profile);
            else if (a.profile && context.picture)
                image = context.picture(*a.profile);
            if (!image.isNull()) {
                p.save();
                QPainterPath clip;
                clip.addRoundedRect(QRectF(a.rect), 6, 6);
                p.setClipPath(clip, Qt::IntersectClip);
                const QSize scaled =
                    image.size().scaled(a.rect.size(), Qt::KeepAspectRatioByExpanding);
                p.drawImage(QRect(a.rect.center().x() - scaled.width() / 2 + 1,
                                  a.rect.center().y() - scaled.height() / 2 + 1, scaled.width(),
                                  scaled.height()),
                            image);
                p.restore();
            }
            continue;
        }
        paintBubbleAvatar(
            p, a.rect,
            a.name.isEmpty() ? context.texts ? context.texts->messageViewUnknownMember() : QString()
                             : a.name,
            a.profile, context);
    }
    for (const BubbleIconItem &i : icons)
        CommonSvg::paint(p, i.rect, i.path, i.color);
    for (const BubbleTextItem &x : texts) {
        p.setFont(x.font);
        p.setPen(x.color);
        p.drawText(x.rect, x.flags, x.text);
    }
    if (expiry && context.texts) {
        const BubbleTextStyles s = bubbleTextStyles(t);
        const BubbleMetrics m = bubbleMetrics(t);
        const Instant now = state.now.value_or(context.now);
        const qint64 left = expiryRemainingSeconds(expiry->windowSeconds, expiry->clock, now);
        const QString label = expiryShortLabel(*context.texts, left);
        QFont font = s.micro10;
        font.setWeight(QFont::DemiBold);
        const int lead = m.expiryChipPadH + m.expiryIcon + m.smallIconGap;
        const int w = lead + QFontMetrics(font).horizontalAdvance(label) + m.expiryChipPadH;
        const QRect r(expiry->rect.right() + 1 - w, expiry->rect.top(), w, expiry->rect.height());
        p.setPen(Qt::NoPen);
        p.setBrush(t.colors.accentSurface);
        p.drawRoundedRect(QRectF(r), m.expiryRadius, m.expiryRadius);
        CommonSvg::paint(p,
                         QRectF(r.left() + m.expiryChipPadH, r.center().y() - m.expiryIcon / 2,
                                m.expiryIcon, m.expiryIcon),
                         QStringLiteral("assets/svgs/clock_outline.svg"), t.colors.brand);
        p.setFont(font);
        p.setPen(t.colors.brand);
        p.drawText(QRect(r.left() + lead, r.top(), w - lead - m.expiryChipPadH, r.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, label);
    }
    p.restore();
}

const BubbleBodyItem *BubbleLayout::mainBody() const
{
    for (const BubbleBodyItem &b : bodies)
        if (b.main)
            return &b;
    return nullptr;
}

const BubbleBodyItem *BubbleLayout::quoteBody() const
{
    // The reply quote is the only body besides the message's own.
    for (const BubbleBodyItem &b : bodies)
        if (!b.main)
            return &b;
    return nullptr;
}

BubbleHit BubbleLayout::hitTest(QPoint point) const
{
    for (qsizetype i = blocks.size() - 1; i >= 0; --i) {
        if (blocks[i].rect.contains(point)) {
            const BubbleHit h = blocks[i].block->hitTest(blocks[i].rect, point);
            if (h.part != BubblePart::None)
                return h;
        }
    }
    for (qsizetype i = hits.size() - 1; i >= 0; --i) {
        const BubbleHitItem &h = hits[i];
        if (!h.rect.contains(point))
            continue;
        if (h.part == BubblePart::None && h.index >= 0 && h.index < bodies.size()) {
            const BubbleBodyItem &b = bodies[h.index];
            BubbleHit inner = b.body->hitTest(point - b.origin);
            if (inner.part != BubblePart::None) {
                inner.rect.translate(b.origin);
                return inner;
            }
            continue;
        }
        return {h.part, h.rect, h.key, h.index};
    }
    return {};
}

} // namespace tavrin
