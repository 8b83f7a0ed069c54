#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

/// One chip of the compact field.
struct InputMention {
    QString id;
    QString name;
    /// None for keywords and for chips rebuilt from a stored body.
    std::optional<QString> profile;
    bool keyword = false;

    bool operator==(const InputMention &) const = default;
};

/// The one character that stands for a chip in the compact field's text; it
/// never reaches the service.
inline constexpr char16_t kMentionPlaceholder = 0xFFFC;

/// The compact field's content: text whose k-th placeholder is the k-th mention.
struct CompactContent {
    QString text;
    QList<InputMention> mentions;

    bool operator==(const CompactContent &) const = default;
};

/// Typed text that looks like a token ("@[Bob](u9)") gets a zero-width space
/// between its sigil and bracket, so only chips the user picked read back as
/// mentions; what the reader shows is unchanged.
[[nodiscard]] QString escapeTypedMentionSyntax(QString text);
/// The inverse, for text loaded back into an editor.
[[nodiscard]] QString unescapeTypedMentionSyntax(QString text);

/// The body of the compact field: the text trimmed, each placeholder replaced
/// by its mention's token (placeholders without a mention dropped), typed
/// token syntax escaped.
[[nodiscard]] QString compactBody(const CompactContent &content);

/// The body of the expanded editor from its operations: "" when its text is
/// blank; else the delta JSON (mention embeds as token operations, other
/// operations unchanged, string inserts escaped) or, with `plainText`, the
/// string inserts joined and right-trimmed.
[[nodiscard]] QString expandedBody(const QJsonArray &ops, bool plainText);

/// Whether a stored body is delta JSON that opens the expanded editor.
[[nodiscard]] std::optional<QJsonArray> deltaOpsOfBody(const QString &body);

/// A plain stored body as compact content: each token becomes a chip.
[[nodiscard]] CompactContent compactContentFromBody(const QString &body);

/// A stored delta body as editor operations: tokens become mention embeds
/// (no profile), escaped typed syntax is restored.
[[nodiscard]] QJsonArray editorOpsFromDelta(const QJsonArray &ops);

/// The compact content as editor operations (chips as embeds, ending in a
/// line break), for the switch into the expanded editor.
[[nodiscard]] QJsonArray editorOpsFromCompact(const CompactContent &content);

/// The expanded editor's operations as compact content, for the collapse
/// back: formatting and embeds other than mentions are dropped, mentions stay chips.
[[nodiscard]] CompactContent compactFromEditorOps(const QJsonArray &ops);

} // namespace tavrin
