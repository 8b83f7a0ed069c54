#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace tavrin::ai_assistant {

/// Rules for answer text, which comes from a language model and is trusted
/// for nothing: what may open, what a saved snippet may be called, and how a
/// half-received answer is shown.

/// The text with an unfinished "```" fence closed: an odd number of
/// non-overlapping fences gets a line end (unless the text is empty or ends
/// with one) and a closing fence.
[[nodiscard]] QString closeDanglingFence(QString text);

/// The address a tapped link may open: only http and https with a host, and
/// mailto with an address. Any other scheme (javascript:, file:, data:,
/// smb:, custom ones) or a relative target gives none, and the link is shown
/// as plain text.
[[nodiscard]] std::optional<QUrl> openableLinkTarget(QStringView target);

/// The extension a downloaded snippet is saved with: the fence word in lower
/// case when it is 1 to 10 characters of [a-z0-9], else "txt". A fence word
/// is the model's text and must never name a path ("../../x", "c++").
[[nodiscard]] QString snippetFileExtension(QStringView fenceWord);

/// The whole answer is HTML-looking: trimmed, it begins with "<" and ends
/// with ">". Such answers go through the safe HTML view.
[[nodiscard]] bool looksLikeHtml(QStringView text);

/// The text with a zero-width space after each "/", "?", "&", "=", ".", "-"
/// and "_" that is not its last character, so that long addresses wrap.
[[nodiscard]] QString injectBreakOpportunities(QStringView text);

/// Footnotes, which the Markdown reader does not know (it would take a
/// "[^1]: note" line for a link definition and drop the note): outside code
/// fences, such lines leave their place and follow the answer, after a rule,
/// as a numbered list in the order they were written; each "[^label]" that
/// names one, outside code spans, becomes its number in superscript. A text
/// without such a line comes back unchanged.
[[nodiscard]] QString resolveFootnotes(const QString &text);

/// A status text without its trailing "..." and the blanks before it (the
/// animated dots stand in for them).
[[nodiscard]] QString withoutTrailingEllipsis(QString text);

} // namespace tavrin::ai_assistant
