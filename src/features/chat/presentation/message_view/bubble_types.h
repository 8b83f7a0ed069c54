#pragma once

#include "core/time/instant.h"
#include "features/chat/domain/chat_side_records.h"
#include "features/chat/domain/expiring_message.h"
#include "shared/message_body/delta_content_layout.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>

// The values a message list hands the painted bubble and markers: what the
// host decided for one message (BubbleInputs), what holds for the whole list
// (BubbleLayoutContext), what changes without a new layout (BubblePaintState),
// and what a point hits (BubbleHit).

namespace tavrin {

class AppLocalizations;
class BubbleAttachmentBlocks;

/// A message's translation as the bubble shows it; the translation service
/// comes later, so hosts pass none for now.
struct BubbleTranslationView {
    std::optional<QString> translatedText;
    bool showingOriginal = false;
    bool isPending = false;

    /// A translation is shown in place of the body.
    [[nodiscard]] bool isShown() const { return translatedText.has_value() && !showingOriginal; }
    bool operator==(const BubbleTranslationView &) const = default;
};

/// What the host decided for one message: the bubble's parameters that change
/// what is drawn. Actions stay with the host: a painted row reports hits, and
/// a flag below says whether the host offers the matching action.
struct BubbleInputs {
    QString conversationSlug;
    /// Reaction text -> count, in the host's order.
    QList<QPair<QString, qint64>> reactionCounts;
    QSet<QString> myReactions;
    bool showAvatar = false;
    bool avatarOpensProfile = false;
    bool isEditing = false;
    bool isSavingEdit = false;
    bool isPinned = false;
    bool isBuzzHighlighted = false;
    bool canCopy = false;
    qint64 commentCount = 0;
    /// Present while multi-select is on and this message can be selected.
    std::optional<bool> selectedInSelection;
    /// The host handles the quick tick (the badge and lobe need it).
    bool hasTickAction = false;
    /// The host loads the full text of a message the service cut short.
    bool hasSeeMoreAction = false;
    /// The body is in the room's set of expanded messages.
    bool isExpanded = false;
    BubbleTranslationView translation;
    /// The preview of the body's first address, once its 300 ms delay passed
    /// and the lookup found one.
    std::optional<LinkPreview> linkPreview;
    /// The running expiry clock of the message, when it has one.
    std::optional<ExpiringMessage> expiryClock;
    /// Changes when one of the message's attachment blocks changed its size
    /// (a preview's size became known): the layout is built again.
    quint64 attachmentRevision = 0;

    bool operator==(const BubbleInputs &) const = default;
};

/// What holds for every row of one list.
struct BubbleLayoutContext {
    /// The window's size: breakpoints and the bubbles' maximum widths.
    QSize window;
    /// The signed-in user (a system line names the inviter "You").
    QString viewerId;
    /// Local times and days are taken in this zone.
    QTimeZone zone = QTimeZone::systemTimeZone();
    /// The texts of the window's language; must outlive the call.
    const AppLocalizations *texts = nullptr;
    /// The list's clock reading: "Today" and "Yesterday" are told from it.
    Instant now;
    /// A decoded picture (avatar, thumbnail) of a web address, or a null image
    /// while it is not there; the painter draws a fallback then.
    std::function<QImage(const QString &url)> picture;
    /// The same for a link preview's picture, decoded at the card's width
    /// (none: `picture`'s).
    std::function<QImage(const QString &url)> widePicture;
    /// The picture of a file the user picked on this device (a message on its
    /// way), decoded at a sending tile's size; none: the tile is broken.
    std::function<QImage(const QString &path)> devicePicture;
    /// The attachment views; none paints the plain file cards.
    std::shared_ptr<BubbleAttachmentBlocks> attachments;
};

/// What may change between two paints of the same layout.
struct BubblePaintState {
    bool hovered = false;
    /// The expiry ticker's latest time (the chips count down against it).
    std::optional<Instant> now;
    /// 0..1 progress of the typing dots' 900 ms loop.
    qreal typingPhase = 0;
    /// 0..1 opacity of the floating day pill.
    qreal pillOpacity = 1;
    /// The selected span of the message's own body, painted as selected.
    std::optional<DeltaTextRange> bodySelection;
    /// The selected span of the reply quote's text.
    std::optional<DeltaTextRange> quoteSelection;
};

/// The parts of a painted bubble or marker a point can land on.
enum class BubblePart : quint8 {
    None,
    Bubble,      ///< the box, outside any smaller part
    BodyLink,    ///< key: the address
    BodyMention, ///< key: the member id
    BodyKeyword, ///< key: the keyword id
    SeeMore,     ///< the service's "See More" or the collapse toggle
    CopyButton,
    ReplyQuote,
    LinkPreview,  ///< key: the preview's address
    Attachment,   ///< index: the attachment's position in the message
    ReactionChip, ///< key: the reaction text
    TickBadge,
    Avatar,
    SenderName,
    SeenByAvatars,
    ReadReceipt,
    ExpiryChip,
    TranslationToggle,
    TranslationLanguage,
    CommentLine,
    SelectionCheckBox,
    SideActions, ///< the room beside the bubble where the hover actions go
};

struct BubbleHit {
    BubblePart part = BubblePart::None;
    /// The part's rectangle in the coordinates the row was painted in.
    QRect rect;
    QString key;
    int index = -1;

    bool operator==(const BubbleHit &) const = default;
};

} // namespace tavrin
