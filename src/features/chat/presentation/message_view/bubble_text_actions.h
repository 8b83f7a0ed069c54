#pragma once

#include "features/chat/domain/chat_message.h"
#include "features/chat/presentation/message_view/bubble_types.h"

#include <QHash>
#include <QString>

#include <optional>

// What the bubble does with a body's text: copying it, finding its preview
// address, and turning it into the inline editor's text and back.

namespace tavrin {

/// The text "Copy" puts on the clipboard: the translation when one is shown,
/// else the body; plain, trimmed, mentions as "@name"; none when empty.
[[nodiscard]] std::optional<QString> copyTextOf(const QString &body,
                                                const BubbleTranslationView &translation);
/// What the bubble's copy button does: puts copyTextOf on the clipboard and
/// tells it with "Message copied"; false, and no toast, when there is nothing.
bool copyBubbleMessage(const QString &body, const BubbleTranslationView &translation,
                       const AppLocalizations &texts);
/// The first previewable web address of the body (trailing punctuation
/// removed), looked for in its plain text with mentions as display forms.
[[nodiscard]] std::optional<QString> previewAddressOf(const QString &body);

/// What a pointer resting on a part of a bubble shows as its tooltip: a
/// link's real target (whatever its text shows), the names of who reacted
/// with a reaction, "Delete after seen" on that mark, "Copy" on the copy
/// button; empty anywhere else (the seen-by avatars open a card of their own).
[[nodiscard]] QString bubblePartToolTip(const BubbleHit &hit, const ChatMessage &message,
                                        const AppLocalizations &texts);

/// The inline editor's text of a body and the mentions it carried.
struct EditDisplayText {
    QString text;
    /// Display form ("@Ann") -> token ("@[Ann](7)").
    QHash<QString, QString> tokens;
    /// How many times each display form stood in the body as a mention.
    QHash<QString, int> counts;
};
[[nodiscard]] EditDisplayText editDisplayText(const QString &body);
/// The edited text with its mentions turned back into tokens: each display
/// form at most as many times as the body held it as a mention, only where it
/// stands as a word of its own (not inside "x@Annco.com" or "@Annabel"), the
/// longer forms first so that "@Anna" is never split by "@Ann".
[[nodiscard]] QString restoreMentionTokens(const QString &edited, const EditDisplayText &source);
/// Whether the body carries formatting, lists or embeds that a plain-text
/// inline edit would lose (such bodies are edited in the full editor).
[[nodiscard]] bool bodyNeedsRichEditor(const QString &body);

} // namespace tavrin
