#pragma once

#include "features/chat/domain/conversation.h"
#include "shared/message_body/delta_content_inputs.h"

#include <QRect>
#include <QString>
#include <QStyledItemDelegate>
#include <QTimeZone>

#include <optional>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace tavrin {

class AppLocalizations;
class AppTheme;
class DeltaContentContext;

/// One row as the lists paint it.
struct ConversationRowData {
    Conversation conversation;
    bool selected = false;
    bool buzzing = false;
    bool confidential = false;
    /// The row may be swiped to reveal its archive button.
    bool archivable = false;

    bool operator==(const ConversationRowData &) const = default;
};

/// The moving parts of a buzzing row, from the view's clocks (0..1 each).
struct ConversationRowMotion {
    double shake = 1.0;
    double ripple = 0.0;
    double peck = 0.0;
    bool reducedMotion = false;

    bool operator==(const ConversationRowMotion &) const = default;
};

/// Paints one conversation row: avatar, name, time or buzz bird, preview,
/// unread badge, and the selected, banned, pending, confidential and buzzing
/// states. Report rows show a date line instead of the preview and no time.
class ConversationListItem final {
public:
    ConversationListItem() = delete;

    static constexpr int kRowHeight = 72;
    static constexpr int kSwipeWidth = 72;

    struct Options {
        bool isReportRow = false;
        /// Archived lists: the archive date (else the last update) in place of
        /// the time, and no badge.
        bool isArchivedRow = false;
        /// For the "You" prefix; none never says "You".
        std::optional<QString> currentUserId;
        /// How far the row is swiped open (0..kSwipeWidth).
        int swipeOffset = 0;
        ConversationRowMotion motion;
        /// Where previews are laid out and cached; none: the process's.
        const DeltaContentContext *bodies = nullptr;
        /// The zone times are read in; none: the system's, looked up for the
        /// row (a list looks it up once for all the rows it paints).
        std::optional<QTimeZone> zone;

        bool operator==(const Options &) const = default;
    };

    static void paint(QPainter &painter, const QRect &rect, const ConversationRowData &row,
                      const Options &options, const AppTheme &theme, const AppLocalizations &l10n);

    /// The preview line's text with its sender prefix ("You : ...").
    [[nodiscard]] static QString previewText(const Conversation &conversation,
                                             const std::optional<QString> &currentUserId,
                                             const AppLocalizations &l10n);
    /// The preview line as the body renderer lays it out: the latest
    /// message on one line with its sender prefix, mentions as chips.
    [[nodiscard]] static DeltaContentInputs
    previewInputs(const Conversation &conversation, const std::optional<QString> &currentUserId,
                  const AppLocalizations &l10n, const AppTheme &theme);
    /// "You" for the user's own latest message, else the sender's name, else none.
    [[nodiscard]] static std::optional<QString>
    senderPrefix(const Conversation &conversation, const std::optional<QString> &currentUserId,
                 const AppLocalizations &l10n);
    /// Whether the name is drawn in the full text colour.
    [[nodiscard]] static bool showsUnread(const Conversation &conversation);
    /// The badge's text, none without unread messages or for an invitation.
    [[nodiscard]] static std::optional<QString> badgeText(const Conversation &conversation);

    /// The eased piecewise interpolation of the buzz motions.
    [[nodiscard]] static double interpolateStops(const QList<double> &stops, double x);
    /// The row's horizontal shake at shake-clock value `v`, in pixels.
    [[nodiscard]] static double shakeOffset(double v);
    /// The bird's angle at peck-clock value `v`, in degrees (negative: anticlockwise).
    [[nodiscard]] static double peckAngle(double v);
};

} // namespace tavrin
