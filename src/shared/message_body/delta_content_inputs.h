#pragma once

#include "shared/theme/text_style.h"

#include <QColor>
#include <QList>
#include <QString>

#include <cstddef>
#include <optional>
#include <utility>

namespace tavrin {

/// How preview mode ends a body that has more lines than allowed.
enum class DeltaOverflow : quint8 { Ellipsis, Clip };

/// The base style of a whole body: a text role of the theme (scaled by the
/// environment's text scale) and, optionally, its colour (default the
/// theme's on-surface colour).
struct DeltaBodyStyle {
    TextStyle role{14, QFont::Normal, 1.43};
    std::optional<QColor> color;

    bool operator==(const DeltaBodyStyle &) const = default;
};

/// Avatars of mentioned members: member id to avatar address (which may be
/// absent), in the order the caller gave them (the lookup by a shortened id
/// takes the first matching entry).
struct MentionProfiles {
    QList<std::pair<QString, std::optional<QString>>> entries;

    /// The avatar for a mention's id: the entry of the id itself, else the
    /// first entry whose key starts with the id without its trailing full
    /// stops; none when nothing fits.
    [[nodiscard]] std::optional<QString> profileFor(const QString &id) const;

    bool operator==(const MentionProfiles &) const = default;
};

/// Everything a caller says about one body. All fixed for a view's life.
struct DeltaContentInputs {
    /// The body: delta JSON or plain text.
    QString text;
    /// The message shown; only for the selection decision on narrow windows.
    std::optional<QString> messageId;
    /// Put before the body in preview mode (the sender's name and " : ").
    std::optional<QString> prefix;
    /// Absent: full mode. Given: preview mode with at most this many lines.
    std::optional<int> maxLines;
    std::optional<DeltaOverflow> overflow;
    DeltaBodyStyle style;
    std::optional<MentionProfiles> mentionProfiles;
    /// Mention chips in preview mode too (reply quotes).
    bool chipsInPreview = false;
    /// Space added above and below each chip, in pixels, when above 0.
    qreal chipInset = 0;
    /// Text selection and the link copy menu.
    bool selectable = true;
    /// Selectable on narrow windows too.
    bool alwaysSelectable = false;

    [[nodiscard]] bool isPreview() const { return maxLines.has_value(); }
    bool operator==(const DeltaContentInputs &) const = default;
};

/// What a body's look depends on besides its inputs. The widget reads it at
/// every build; a list that paints bodies fills it once per paint.
struct DeltaContentEnvironment {
    bool dark = false;
    /// The signed-in member: their own chips are highlighted.
    std::optional<QString> selfId;
    /// Whether text may be selected (the decision made from `selectable`,
    /// `alwaysSelectable`, the window width and the chosen message).
    bool selectable = false;
    qreal textScale = 1.0;

    bool operator==(const DeltaContentEnvironment &) const = default;
};

/// The memo key of a laid-out body: the inputs that change its look, the
/// environment and the width it was laid out for.
struct DeltaLayoutKey {
    QString text;
    std::optional<QString> prefix;
    std::optional<int> maxLines;
    std::optional<DeltaOverflow> overflow;
    DeltaBodyStyle style;
    bool chipsInPreview = false;
    qreal chipInset = 0;
    std::optional<MentionProfiles> mentionProfiles;
    DeltaContentEnvironment environment;
    int width = 0;

    [[nodiscard]] static DeltaLayoutKey of(const DeltaContentInputs &inputs,
                                           const DeltaContentEnvironment &environment, int width);
    /// Combines every value but the avatars (compared entry by entry).
    [[nodiscard]] std::size_t hash() const;
    bool operator==(const DeltaLayoutKey &) const = default;
};

/// Whether a body is delta JSON: it starts with "[" (no leading blanks) and
/// decodes to a non-empty list of maps that each hold "insert".
[[nodiscard]] bool isDeltaBody(QStringView text);

/// Whether a member id names the signed-in member: equal, or, once trailing
/// full stops are removed, at least 8 characters that begin the member's id.
[[nodiscard]] bool isSameMemberId(const std::optional<QString> &id,
                                  const std::optional<QString> &selfId);

} // namespace tavrin

template <>
struct std::hash<tavrin::DeltaLayoutKey> {
    std::size_t operator()(const tavrin::DeltaLayoutKey &key) const noexcept { return key.hash(); }
};
