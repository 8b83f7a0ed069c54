#pragma once

#include <QString>

namespace tavrin {

class AppLocalizations;

/// Why the voice-message recorder or the live-recording overlay failed.
enum class AudioRecorderError : quint8 {
    permissionRequired, ///< the microphone permission was asked for and not granted
    permissionDenied,   ///< starting failed with an error that mentions a permission
    noMicrophone,       ///< starting failed because there is no input device
    notSupported,       ///< starting failed for any other reason
    stopFailed,
    playFailed,
    uploadFailed,
};

/// One failure of a recorder. `seq` grows with every failure of that recorder,
/// so two equal failures in a row are still two changes of state.
struct AudioRecorderFailure {
    /// The error's text or, for uploadFailed, an error key; empty when nothing is added.
    QString detail;
    AudioRecorderError error = AudioRecorderError::notSupported;
    qint64 seq = 0;

    bool operator==(const AudioRecorderFailure &) const = default;

    /// The text for the language of `l10n`; the detail follows the kinds whose
    /// text ends with a colon (an upload failure's key resolved to its text first).
    [[nodiscard]] QString localizedMessage(const AppLocalizations &l10n) const;
};

/// The kind of an error thrown while recording starts, from its text: device
/// words first, then permission words, else notSupported. Letter case is ignored.
[[nodiscard]] AudioRecorderError classifyRecorderStartError(const QString &errorText);

} // namespace tavrin
