/*
 * Sorts player failures into a few kinds and picks the localized text for each. The failure text
 * is tried first, against an ordered table of patterns; the numeric player code is consulted only
 * when no pattern matches. What neither explains ends as the unknown kind, which has a message of
 * its own.
 */
#include "features/chat/domain/chat_audio_errors.h"

#include "l10n/app_localizations.h"

#include <QRegularExpression>

#include <array>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// libmpv's codes (mpv/client.h) that name a kind by themselves.
constexpr int kChatAudioMpvUnknownFormat = -17;
constexpr int kChatAudioMpvNothingToPlay = -16;

// Order decides between overlapping phrases: "codec not found" and "host not found" must meet
// their own rules before the bare "not found" of the last one. notFound therefore appears twice,
// early for explicit HTTP 404 texts and last for the loose wording.
struct ChatAudioRule {
    ChatAudioPlaybackError kind;
    const char16_t *pattern;
};

// Whole words and phrases (\b on both sides), most specific first. The numeric
// codes are the platform players' error numbers some back ends put in texts.
constexpr std::array<ChatAudioRule, 6> kChatAudioRules{{
    {ChatAudioPlaybackError::timedOut, u"\\b(timed? ?out|timeout|etimedout)\\b|(^|[^\\d])-1001\\b"},
    {ChatAudioPlaybackError::notFound, u"\\b(http error 404|404 not found|status 404)\\b"},
    {ChatAudioPlaybackError::corrupted,
     u"\\b(malformed|corrupt(ed)?|truncated|invalid data|moov atom not found|"
     u"damaged|premature end)\\b|(^|[^\\d])-1004\\b"},
    {ChatAudioPlaybackError::unsupportedFormat,
     u"\\b(unsupported|unknown format|unrecognized (file )?format|no (audio )?decoder|"
     u"codec not (found|supported)|not supported|failed to initialize a "
     u"decoder)\\b|(^|[^\\d])-1002\\b"},
    {ChatAudioPlaybackError::network,
     u"\\b(network|connection (refused|reset|timed out|failed|closed)|unreachable|"
     u"dns|host not found|could not resolve|i/o error|io error|tls|ssl)\\b|(^|[^\\d])-1005\\b"},
    {ChatAudioPlaybackError::notFound,
     u"\\b(404|not found|no such file( or directory)?|enoent|does not exist)\\b"},
}};

// Compiles the table on first use and keeps it for later calls. The list has to stay in the
// table's order, because the classifier uses a pattern's index to look up its kind.
const QList<QRegularExpression> &chatAudioRulePatterns()
{
    static const QList<QRegularExpression> patterns = [] {
        QList<QRegularExpression> out;
        for (const ChatAudioRule &rule : kChatAudioRules)
            out.append(QRegularExpression(QString::fromUtf16(rule.pattern),
                                          QRegularExpression::CaseInsensitiveOption));
        return out;
    }();
    return patterns;
}

} // namespace

ChatAudioPlaybackError classifyChatAudioError(std::optional<int> playerCode, QStringView text)
{
    const QList<QRegularExpression> &patterns = chatAudioRulePatterns();
    for (qsizetype i = 0; i < patterns.size(); ++i) {
        if (patterns[i].match(text).hasMatch())
            return kChatAudioRules[static_cast<size_t>(i)].kind;
    }
    // An absent code compares unequal to both constants, so it falls through to unknown.
    if (playerCode == kChatAudioMpvUnknownFormat || playerCode == kChatAudioMpvNothingToPlay)
        return ChatAudioPlaybackError::unsupportedFormat;
    return ChatAudioPlaybackError::unknown;
}

QString chatAudioFailureMessage(const AppLocalizations &l10n, ChatAudioPlaybackError error)
{
    switch (error) {
    case ChatAudioPlaybackError::network: return l10n.chatAudioNetworkError();
    case ChatAudioPlaybackError::corrupted: return l10n.chatAudioCorrupted();
    case ChatAudioPlaybackError::unsupportedFormat: return l10n.chatAudioUnsupportedFormat();
    case ChatAudioPlaybackError::timedOut: return l10n.chatAudioTimedOut();
    case ChatAudioPlaybackError::notFound: return l10n.chatAudioNotFound();
    case ChatAudioPlaybackError::unknown: return l10n.chatAudioUnknownError();
    }
    // Reached only by a value outside the enumeration. With no default label in the switch,
    // compilers can warn when a new kind lacks a text.
    return l10n.chatAudioUnknownError();
}

} // namespace tavrin
