/*
 * Decides which marks a confidential conversation shows, each from slugs and flags the caller
 * passes in, and draws the badge through one function that the widget shares with other painters.
 */
#include "features/chat/presentation/message_view/confidential_marks.h"

#include "shared/controls/common_svg.h"

namespace tavrin {

std::optional<QString> confidentialWatermarkName(const std::optional<QString> &slug,
                                                 bool conversationIsConfidential,
                                                 const QString &displayName)
{
    if (!slug || !conversationIsConfidential || displayName.isEmpty())
        return std::nullopt;
    return displayName;
}

bool confidentialSpotlightLockAvailable(const std::optional<QString> &slug,
                                        bool conversationIsConfidential)
{
    return slug.has_value() && conversationIsConfidential;
}

bool confidentialDocumentSpotlight(const std::optional<QString> &slug,
                                   bool conversationIsConfidential, const Attachment &attachment)
{
    // Builds on the lock rule, so what senders may lock and what opens in the spotlight follow the
    // same test of the conversation.
    return attachment.isSpotlight &&
           confidentialSpotlightLockAvailable(slug, conversationIsConfidential);
}

std::optional<QString>
openConfidentialConversationSlug(const std::optional<QString> &activeSlug,
                                 const std::optional<QString> &selectedReportSlug,
                                 bool activeIsConfidential)
{
    // activeSlug is known to be set once the comparison runs, so with no report selected the two
    // differ and the slug passes. Active "a" with selected "a" gives none; active "a" with
    // selected "b" gives "a".
    if (!activeSlug || !activeIsConfidential || activeSlug == selectedReportSlug)
        return std::nullopt;
    return activeSlug;
}

void paintConfidentialBadge(QPainter &painter, const QRectF &box)
{
    CommonSvg::paint(painter, box, QStringLiteral("assets/svgs/confidential_badge_icon.svg"),
                     std::nullopt);
}

ConfidentialBadge::ConfidentialBadge(int size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
{
    setObjectName(QStringLiteral("confidentialBadge"));
    // Fixed in both directions, so a layout cannot stretch the box the icon is painted into.
    setFixedSize(size, size);
}

void ConfidentialBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    paintConfidentialBadge(p, QRectF(rect()));
}

} // namespace tavrin

#include "moc_confidential_marks.cpp"
