#pragma once

#include "core/state/provider.h"

#include <QString>

#include <QCoroTask>

#include <functional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;

/// Opens the editor of the signed-in user's own key note of a minute (its
/// title in the header); completes when the editor closes.
using MeetingKeyNoteSheetOpener = std::function<QCoro::Task<>(
    QWidget *context, ProviderContainer &container, QString minuteId, QString title)>;

/// The key-note editor; the plain editor of this area until the calendar
/// brings its own and the composition sets it.
extern const Provider<MeetingKeyNoteSheetOpener> meetingKeyNoteSheetProvider;

/// Lets the user choose a language, then translates `sourceText` under `key`
/// in the session's translations; a failure is told to the user, and the
/// picker stays open.
using MeetingMinuteTranslateOpener =
    std::function<void(QWidget *context, QString key, QString sourceText)>;

/// Set by the composition over the translation service.
extern const Provider<MeetingMinuteTranslateOpener> meetingMinuteTranslateProvider;

} // namespace tavrin
