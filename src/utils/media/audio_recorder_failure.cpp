/*
 * Turns the text of a start error into an AudioRecorderError, and a stored failure into a message
 * in the user's language.
 */
#include "utils/media/audio_recorder_failure.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"

#include <array>

using namespace Qt::StringLiterals;

namespace tavrin {

AudioRecorderError classifyRecorderStartError(const QString &errorText)
{
    const QString text = errorText.toLower();
    // The phrases must stay in lower case, since they are searched for in lowered text. The media
    // back end's "no input device" and "input device not found" match word for word.
    static const std::array<QString, 3> kNoDeviceWords{u"input device not found"_s,
                                                       u"no audio input"_s, u"no input device"_s};
    for (const QString &words : kNoDeviceWords) {
        if (text.contains(words))
            return AudioRecorderError::noMicrophone;
    }
    // A text such as "Permission denied: no audio input" never gets here, because the device
    // phrases have already made it noMicrophone.
    if (text.contains(u"permission"_s) || text.contains(u"denied"_s))
        return AudioRecorderError::permissionDenied;
    return AudioRecorderError::notSupported;
}

QString AudioRecorderFailure::localizedMessage(const AppLocalizations &l10n) const
{
    switch (error) {
    case AudioRecorderError::permissionRequired: return l10n.recorderPermissionRequired();
    case AudioRecorderError::permissionDenied: return l10n.recorderPermissionDenied();
    case AudioRecorderError::noMicrophone: return l10n.recorderNoMicrophone();
    case AudioRecorderError::notSupported: return l10n.recorderNotSupported() + detail;
    case AudioRecorderError::stopFailed: return l10n.recorderStopFailed() + detail;
    case AudioRecorderError::playFailed: return l10n.recorderPlayFailed() + detail;
    case AudioRecorderError::uploadFailed:
        return l10n.recorderUploadFailed() + AppLocalizationsExt::resolve_api_error(l10n, detail);
    }
    // Reached only if error holds a value outside the enumerators. The switch has no default, so
    // compilers can warn when a new kind lacks a case.
    return l10n.recorderNotSupported() + detail;
}

} // namespace tavrin
