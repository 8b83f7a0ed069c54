#pragma once

#include "features/chat/domain/chat_message.h"

#include <QPainter>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

// The small decisions behind the marks of a confidential conversation. The
// confidential set and the signed-in user's name belong to other areas, so
// callers pass what they watch; every function is pure.

namespace tavrin {

/// The name stamped over a confidential conversation: the user's display name;
/// none without a slug, outside a confidential conversation or for an empty name.
[[nodiscard]] std::optional<QString> confidentialWatermarkName(const std::optional<QString> &slug,
                                                               bool conversationIsConfidential,
                                                               const QString &displayName);
/// Whether senders may lock images and documents for spotlight-only viewing.
[[nodiscard]] bool confidentialSpotlightLockAvailable(const std::optional<QString> &slug,
                                                      bool conversationIsConfidential);
/// Whether an attachment opens in the spotlight: flagged, and its conversation
/// (still) confidential.
[[nodiscard]] bool confidentialDocumentSpotlight(const std::optional<QString> &slug,
                                                 bool conversationIsConfidential,
                                                 const Attachment &attachment);
/// The value of `openConfidentialConversationSlugProvider`: the active
/// conversation when it is confidential and not the report selected on the
/// report tab.
[[nodiscard]] std::optional<QString>
openConfidentialConversationSlug(const std::optional<QString> &activeSlug,
                                 const std::optional<QString> &selectedReportSlug,
                                 bool activeIsConfidential);

/// Paints the confidential badge, untinted, in `box`.
void paintConfidentialBadge(QPainter &painter, const QRectF &box);

/// The confidential badge as a widget of `size` × `size` (18 in headers, 17
/// in file views, 16 in list rows).
class ConfidentialBadge final : public QWidget {
    Q_OBJECT
public:
    explicit ConfidentialBadge(int size, QWidget *parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_size;
};

} // namespace tavrin
