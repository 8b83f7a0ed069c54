// Records a meeting from the default audio input through the program's own
// recorder, draft journal and WAV writer, outside its window, so a developer
// can check the real microphone path and the draft it leaves.
//
//   tavrin_live_recording_harness [--seconds N] [--user ID] [--log] [folder]
//
// The database and the recordings live in `folder` (a new temporary folder,
// kept, when none is given). It seeds a minute for the user, records N seconds
// (5 unless given) printing the elapsed time and input level each second,
// stops, prints the draft's row and the WAV path (check it with soxi), and
// checks that the program's next start would offer the draft again.
// Without an input device it prints one error line and exits with 1.

#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/cached_meeting_minutes_dao.h"
#include "base_repositories/local_persistence/transcript_drafts_dao.h"
#include "core/async/detached_task.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/auth/domain/session_providers.h"
#include "features/meeting_minutes/domain/live_recording_notifier.h"
#include "features/meeting_minutes/domain/meeting_minute.h"
#include "features/meeting_minutes/domain/transcript_draft_restore_notifier.h"
#include "features/meeting_minutes/recording_session.h"
#include "utils/media/audio_recorder_failure.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QUuid>

#include <QCoroTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

constexpr int kDefaultSeconds = 5;
// One hour; parse refuses anything longer.
constexpr int kMostSeconds = 3600;
const QString kCompanyId = u"manual-company"_s;

// Flushed line by line, so that progress shows at once even when the output goes to a pipe or a
// file.
void say(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void complain(const QString &line)
{
    const QByteArray bytes =
        u"tavrin_live_recording_harness: error: "_s.toUtf8() + line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// Filled by parse, which returns it only after checking it: seconds from 1 to 3600, a trimmed and
// non-empty user id, and a folder that exists.
struct HarnessOptions {
    QString folder;
    QString userId;
    int seconds = kDefaultSeconds;
};

/// What the recorder's failure means to someone at the terminal: its own
/// text when it gave one, else its kind.
QString describeFailure(const std::optional<AudioRecorderFailure> &failure)
{
    if (!failure)
        return u"unknown reason"_s;
    // The recorder's own words are more precise than the kind, so they win when both are there.
    if (!failure->detail.isEmpty())
        return failure->detail;
    switch (failure->error) {
    case AudioRecorderError::noMicrophone: return u"no input device"_s;
    case AudioRecorderError::permissionRequired:
    case AudioRecorderError::permissionDenied: return u"the input device refused to record"_s;
    // These kinds have no wording of their own and share the sentence after the switch.
    case AudioRecorderError::notSupported:
    case AudioRecorderError::stopFailed:
    case AudioRecorderError::playFailed:
    case AudioRecorderError::uploadFailed: break;
    }
    return u"the recording file or its draft could not be written"_s;
}

/// A minute of the user's, cached as the list keeps the service's minutes.
QCoro::Task<std::optional<QString>> seedMinute(AppDatabase &database, QString userId)
{
    // A fresh id for each run, so that runs into the same folder add minutes instead of replacing
    // one another's. Id128 gives 32 hex digits without braces or hyphens.
    const QString minuteId = u"manual-minute-"_s + QUuid::createUuid().toString(QUuid::Id128);
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    const QJsonObject user{{u"id"_s, userId}, {u"name"_s, userId}};
    const QJsonObject json{{u"id"_s, minuteId},    {u"title"_s, u"Manual recording"_s},
                           {u"meeting_at"_s, now}, {u"updated_at"_s, now},
                           {u"creator"_s, user},   {u"members"_s, QJsonArray{user}}};
    // The times in the row come from parsing the same JSON that is stored beside them in rawJson,
    // so columns and JSON cannot disagree. A JSON the model rejects yields no minute.
    const std::optional<MeetingMinuteModel> model = MeetingMinuteModel::fromJson(json);
    if (!model)
        co_return std::nullopt;
    CachedMeetingMinutesCompanion row;
    row.minuteId = minuteId;
    row.companyId = kCompanyId;
    row.meetingAt = model->minute.meetingAt;
    row.updatedAt = model->updatedAt;
    row.rawJson = QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
    row.cachedAt = systemClock().now();
    auto writing = database.cachedMeetingMinutesDao().upsertAll({std::move(row)});
    if ((co_await std::move(writing)).isFailure())
        co_return std::nullopt;
    co_return minuteId;
}

// Runs the steps in the order they build on each other: preferences, session, minute, recording,
// stored draft, restore. The three references must outlive every suspension; main holds the
// objects until its event loop has ended. The result is the exit status, 0 only when the recording
// ran its full time and its draft was found and offered again.
QCoro::Task<int> record(HarnessOptions options, SharedPrefUtils &prefs, AppDatabase &database,
                        ProviderContainer &container)
{
    auto opening = prefs.init();
    (void)co_await std::move(opening);
    LoginResponse answer;
    answer.token = u"manual-token"_s;
    User user;
    // The same id goes into the session, the seeded minute and the draft lookup further down, so
    // that all of them speak of one user.
    user.id = options.userId;
    user.name = options.userId;
    answer.user = user;
    answer.hasCompany = true;
    container.read(sessionProvider.notifier()).saveSession(answer);

    auto seeding = seedMinute(database, options.userId);
    const std::optional<QString> minuteId = co_await std::move(seeding);
    if (!minuteId) {
        complain(u"the database in %1 could not be written"_s.arg(options.folder));
        co_return 1;
    }
    const QString eventId = u"manual-event-"_s + QUuid::createUuid().toString(QUuid::Id128);
    say(u"minute %1 (event %2) for user %3"_s.arg(*minuteId, eventId, options.userId));

    LiveRecordingNotifier &recorder = container.read(liveRecordingNotifierProvider.notifier());
    auto starting = recorder.start(eventId, *minuteId);
    // A refused start leaves its reason in the recorder's state, which is read right after.
    if (!co_await std::move(starting)) {
        complain(u"could not record: "_s + describeFailure(recorder.state().recorderFailure));
        co_return 1;
    }
    say(u"recording %1 s from the default input"_s.arg(options.seconds));

    // Set when the recorder stops by itself. The draft is still checked then, but the exit status
    // stays 1.
    bool lost = false;
    for (int second = 1; second <= options.seconds; ++second) {
        co_await QCoro::sleepFor(std::chrono::seconds(1));
        // Looked up again after each sleep, because the state moves on while this coroutine is
        // suspended. Nothing is awaited while the reference is in use.
        const LiveRecordingState &now = recorder.state();
        // stop() has not been called yet, so either phase here means that the recording ended
        // without being asked to.
        if (now.phase == LiveRecordingPhase::idle || now.phase == LiveRecordingPhase::stopping) {
            lost = true;
            break;
        }
        // The loudest of the current levels. The empty case is handled apart because max_element
        // would return the end iterator, which must not be dereferenced.
        const double level =
            now.levels.isEmpty() ? 0.0 : *std::max_element(now.levels.cbegin(), now.levels.cend());
        // The count is divided by 1000 and rounded to one decimal, so 2960 prints as 3.0; a level
        // of 0.456 prints as 0.46.
        say(u"elapsed %1 s, level %2"_s.arg(double(now.elapsed.count()) / 1000.0, 0, 'f', 1)
                .arg(level, 0, 'f', 2));
    }
    if (lost) {
        complain(u"the recording ended early: "_s +
                 describeFailure(recorder.state().recorderFailure));
    } else {
        // Only a recording that is still running is stopped; one that ended early has begun its
        // own stop.
        auto stopping = recorder.stop();
        co_await std::move(stopping);
    }
    // A recording that lost its device also ends in a draft.
    while (recorder.state().phase == LiveRecordingPhase::stopping)
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));

    // Read from the database and not from the recorder's state, since the stored row is what a
    // later start has to work with.
    auto reading =
        database.transcriptDraftsDao().latestRestorable(TranscriptDraftOwnerScope{options.userId});
    const Result<std::optional<TranscriptDraftRow>> row = co_await std::move(reading);
    // A failed read and a read that found nothing both count as no draft.
    if (row.isFailure() || !row.data()->has_value()) {
        complain(u"no draft was left in %1"_s.arg(options.folder));
        co_return 1;
    }
    // The first star reaches the optional inside the result, the second the row inside the
    // optional; both were checked just above. The reference points into row, which lives in the
    // coroutine's frame to the end.
    const TranscriptDraftRow &draft = **row.data();
    const std::optional<TranscriptDraft> &finished = recorder.state().finished;
    // A reused folder can hold drafts of earlier runs, so the newest row counts only when its id
    // is the one this recording finished with.
    if (!finished || finished->id != draft.id) {
        complain(u"the recording's draft is not the newest in %1"_s.arg(options.folder));
        co_return 1;
    }
    say(u"draft %1, file %2, %3 s"_s.arg(draft.id, QFileInfo(draft.audioPath).fileName())
            .arg(draft.recordingSeconds));
    say(u"wav %1"_s.arg(draft.audioPath));

    // What the program's next start does with it: its restore offers the draft.
    TranscriptDraftRestoreNotifier &restore =
        container.read(transcriptDraftRestoreProvider.notifier());
    auto restoring = restore.maybeRestore();
    co_await std::move(restoring);
    // A copy, so the checks below work on one fixed value.
    const std::optional<TranscriptDraft> offered = restore.state();
    // The id alone would not show that the offer still leads to this recording's file, so the path
    // is compared too.
    if (!offered || offered->id != draft.id || offered->audioPath != draft.audioPath) {
        complain(u"the next start would not offer the draft with its audio"_s);
        co_return 1;
    }
    say(u"offered again at the next start"_s);
    // An early end fails the run even when the draft passed each check.
    co_return lost ? 1 : 0;
}

// Turns the result of record into the process's exit status, since app.exec() in main returns the
// code given to exit(). The options are taken by value, so the coroutine has its own copy across
// suspensions.
QCoro::Task<> recordAndExit(HarnessOptions options, SharedPrefUtils &prefs, AppDatabase &database,
                            ProviderContainer &container)
{
    auto recording = record(std::move(options), prefs, database, container);
    QCoreApplication::exit(co_await std::move(recording));
}

// Reads and checks the command line; null after an error message means that main ends with 2. The
// fallback folder already exists when this runs. It is kept only when no folder was named,
// otherwise it keeps its auto-remove and disappears when main returns.
std::optional<HarnessOptions> parse(const QCoreApplication &app, QTemporaryDir &fallback)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Records from the default audio input into a meeting-minute draft."_s);
    parser.addHelpOption();
    const QCommandLineOption seconds(u"seconds"_s, u"How long to record (default 5)."_s, u"N"_s,
                                     QString::number(kDefaultSeconds));
    const QCommandLineOption user(u"user"_s, u"The user the minute and draft belong to."_s, u"ID"_s,
                                  u"manual-user"_s);
    const QCommandLineOption log(u"log"_s, u"Also print the program's informational log."_s);
    parser.addOption(seconds);
    parser.addOption(user);
    parser.addOption(log);
    parser.addPositionalArgument(u"folder"_s,
                                 u"The database and recordings folder (default: a new one)."_s);
    // Handles --help and unknown options itself by ending the process, so the lines below see only
    // options declared above.
    parser.process(app);
    // Without --log the rule hides the info level of the tavrin categories; their warnings and
    // errors are not touched by it.
    if (!parser.isSet(log))
        QLoggingCategory::setFilterRules(u"tavrin.*.info=false"_s);
    HarnessOptions options;
    bool numeric = false;
    options.seconds = parser.value(seconds).toInt(&numeric);
    // Words, 0, negative numbers and 3601 all end here. The flag is needed because toInt() also
    // returns 0 for text that is no number.
    if (!numeric || options.seconds < 1 || options.seconds > kMostSeconds) {
        complain(u"--seconds takes a whole number from 1 to %1"_s.arg(kMostSeconds));
        return std::nullopt;
    }
    // Trimmed first, so an id made of blanks counts as empty.
    options.userId = parser.value(user).trimmed();
    if (options.userId.isEmpty()) {
        complain(u"--user takes a non-empty id"_s);
        return std::nullopt;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        complain(u"one folder at most"_s);
        return std::nullopt;
    }
    if (positional.isEmpty()) {
        if (!fallback.isValid()) {
            complain(u"no temporary folder could be made"_s);
            return std::nullopt;
        }
        // Kept: the recording is there to be looked at.
        fallback.setAutoRemove(false);
        options.folder = fallback.path();
    } else {
        // Made absolute, so the printed paths can be used from another directory.
        options.folder = QDir(positional.first()).absolutePath();
        // mkpath also succeeds when the folder is already there, which lets a run reuse an earlier
        // one's folder.
        if (!QDir().mkpath(options.folder)) {
            complain(u"%1 could not be made"_s.arg(options.folder));
            return std::nullopt;
        }
    }
    return options;
}

} // namespace
} // namespace tavrin

int main(int argc, char **argv)
{
    using namespace tavrin;
    QCoreApplication app(argc, argv);
    // Qt replaces the six X with characters that make the name unique.
    QTemporaryDir fallback(QDir::temp().filePath(u"tavrin-live-recording-XXXXXX"_s));
    const std::optional<HarnessOptions> options = parse(app, fallback);
    // 2 marks a bad command line, 1 a recording or draft that failed.
    if (!options)
        return 2;
    say(u"folder %1"_s.arg(options->folder));

    // The preferences get a folder apart, removed at the end, so the saved session does not stay
    // beside the recordings. The order of these locals matters: they are destroyed from the last
    // to the first, so the container goes before the database and the preferences it was built on.
    QTemporaryDir prefsFolder;
    SharedPrefUtils prefs(SharedPrefUtils::Options{prefsFolder.filePath(u"preferences.ini"_s),
                                                   nullptr, prefsFolder.path(), nullptr});
    const QString folder = options->folder;
    AppDatabase database(AppDatabase::Options{[folder] { return folder; }, {}});
    // The program's recorder and capture port; only the folders are the harness's.
    ProviderContainer container(test::recordingSessionOverrides(prefs, database, folder));
    // Once the loop runs, so that an early end still reaches it.
    QMetaObject::invokeMethod(
        &app, [&] { startDetached(recordAndExit(*options, prefs, database, container)); },
        Qt::QueuedConnection);
    // Blocks until recordAndExit calls exit(). The locals captured by reference above stay alive
    // for as long as the loop runs.
    return app.exec();
}
