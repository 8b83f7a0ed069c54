/*
 * Adapts the shared rich text layout to what a bubble needs. The two layout functions turn a
 * request into content inputs and an environment, fetch a layout from the shared cache and wrap it
 * in a block. The block then measures, paints and hit tests that layout, with points relative to
 * the body's own origin.
 */
#include "features/chat/presentation/message_view/bubble_body_block.h"

#include "shared/message_body/collapsible_message_body.h"
#include "shared/message_body/delta_content_context.h"
#include "shared/theme/theme_controller.h"

#include <cmath>

namespace tavrin {

QSize BubbleBodyBlock::size() const
{
    // Rounded up so that a fractional layout is not cut off: 100.2 x 41.5 becomes 101 x 42.
    const QSizeF s = m_layout->size();
    return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

void BubbleBodyBlock::paint(QPainter &painter, QPoint origin, bool collapsed,
                            const DeltaAvatarSource *avatars,
                            std::optional<DeltaTextRange> selection) const
{
    DeltaPaintState state;
    state.avatars = avatars;
    state.selection = selection;
    if (collapsed)
        paintCollapsedBody(painter, *m_layout, QPointF(origin), state, theme());
    else
        m_layout->paint(painter, QPointF(origin), state, theme());
}

BubbleHit BubbleBodyBlock::hitTest(QPoint point) const
{
    // The meaning of hit.index depends on the kind: it counts links for a link, but chips for a
    // mention or keyword.
    const DeltaHit hit = m_layout->hitTest(QPointF(point));
    switch (hit.kind) {
    case DeltaHit::Kind::Link: {
        const DeltaLinkArea &link = m_layout->links().at(hit.index);
        // A link that cannot be tapped is reported as no hit, so the bubble treats the press like
        // one on plain text.
        if (!link.tappable)
            return {};
        QRect rect;
        // A link that wraps has one rectangle per piece. Their union may also cover neighbouring
        // text, but the layout has already decided that the point is on the link.
        for (const QRectF &r : link.rects)
            rect |= r.toAlignedRect();
        return {BubblePart::BodyLink, rect, link.target.toString(), hit.index};
    }
    case DeltaHit::Kind::Mention:
    case DeltaHit::Kind::Keyword: {
        const DeltaChipArea &chip = m_layout->chips().at(hit.index);
        return {hit.kind == DeltaHit::Kind::Mention ? BubblePart::BodyMention
                                                    : BubblePart::BodyKeyword,
                chip.rect.toAlignedRect(), chip.id, hit.index};
    }
    case DeltaHit::Kind::None:
    // Plain text counts as nothing, which lets the caller go on to whatever lies beneath the body.
    case DeltaHit::Kind::Text: return {};
    }
    return {};
}

std::shared_ptr<const BubbleBodyBlock> layoutBubbleBody(const BubbleBodyRequest &request)
{
    const AppTheme &t = theme();
    DeltaContentInputs inputs;
    inputs.text = request.text;
    // The bubble's body style: 14 at a line height of 1.5, on-surface.
    inputs.style.role = t.text.bodyMedium.withWeight(QFont::Normal);
    inputs.style.role.lineHeight = 1.5;
    inputs.style.color = t.scheme.onSurface;
    inputs.mentionProfiles = request.mentionProfiles;
    inputs.chipInset = 2;
    inputs.selectable = request.selectable;
    DeltaContentEnvironment environment;
    environment.dark = t.isDark();
    environment.selfId = request.selfId;
    environment.selectable = request.selectable;
    // The theme's text scale and darkness are passed with each request, so a changed theme needs a
    // new call to take effect.
    environment.textScale = t.textScaleFactor;
    // The width is kept at 1 or more, even when a request leaves maxWidth at its default of 0.
    return std::make_shared<BubbleBodyBlock>(deltaContentContext().cache().layoutFor(
        inputs, environment, std::max(1, request.maxWidth)));
}

std::shared_ptr<const BubbleBodyBlock>
layoutBubblePreviewBody(const BubblePreviewBodyRequest &request)
{
    const AppTheme &t = theme();
    DeltaContentInputs inputs;
    inputs.text = request.text;
    // Unlike the full body, a preview is limited in lines and takes its text style and colour from
    // the caller.
    inputs.maxLines = request.maxLines;
    inputs.overflow = DeltaOverflow::Ellipsis;
    inputs.style.role = request.role;
    inputs.style.color = request.color;
    inputs.mentionProfiles = request.mentionProfiles;
    inputs.chipsInPreview = true;
    inputs.chipInset = 0;
    inputs.selectable = true;
    DeltaContentEnvironment environment;
    environment.dark = t.isDark();
    environment.selfId = request.selfId;
    environment.textScale = t.textScaleFactor;
    return std::make_shared<BubbleBodyBlock>(deltaContentContext().cache().layoutFor(
        inputs, environment, std::max(1, request.maxWidth)));
}

} // namespace tavrin
