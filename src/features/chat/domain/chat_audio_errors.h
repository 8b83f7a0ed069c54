#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tavrin {

class AppLocalizations;

enum class ChatAudioPlaybackError : quint8 {
    network,
    corrupted,
    unsupportedFormat,
    timedOut,
    notFound,
    unknown
};

/// Why a clip could not play, from the player's error code (libmpv's
/// `mpv_error`, when it gave one) and its text. The code decides where it is
/// specific; texts are matched by whole words and phrases, the specific kinds
/// first, so that "connection" or "exception" is never mistaken for an I/O
/// word and "moov atom not found" reads as a damaged file, not a missing one.
ChatAudioPlaybackError classifyChatAudioError(std::optional<int> playerCode, QStringView text);

/// The user text of a failure kind, in the catalogue's language.
QString chatAudioFailureMessage(const AppLocalizations &l10n, ChatAudioPlaybackError error);

} // namespace tavrin
