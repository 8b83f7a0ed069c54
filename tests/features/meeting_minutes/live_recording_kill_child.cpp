// A meeting recording for the kill harness: records the fake microphone at
// real-time rate through the real recorder, draft store and WAV writer until
// it is killed.
//
//   live_recording_kill_child <database-folder> <data-folder> <tone.wav>
//
// It prints "draft <id> <path>" once the recording runs, then "delivered
// <bytes>" after each 100 ms chunk the recorder took.

#include "base_repositories/local_persistence/app_database.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "fake_live_recorder.h"
#include "features/auth/domain/session_providers.h"
#include "features/meeting_minutes/domain/live_recording_notifier.h"
#include "features/meeting_minutes/domain/live_recording_ports.h"
#include "recording_session.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

void say(const QString &line)
{
    // Unbuffered: a line the harness reads is a step the child took.
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

QCoro::Task<> record(SharedPrefUtils &prefs, ProviderContainer &container,
                     std::shared_ptr<test::FakeMicrophone> microphone)
{
    auto opening = prefs.init();
    (void)co_await std::move(opening);
    LoginResponse answer;
    answer.token = u"token-k"_s;
    User user;
    user.id = u"user-a"_s;
    answer.user = user;
    container.read(sessionProvider.notifier()).saveSession(answer);
    LiveRecordingNotifier &recorder = container.read(liveRecordingNotifierProvider.notifier());
    microphone->delivered = [](qint64 offset) { say(u"delivered %1"_s.arg(offset)); };
    auto starting = recorder.start(u"event-k"_s, u"minute-k"_s);
    if (!co_await std::move(starting)) {
        say(u"failed"_s);
        QCoreApplication::exit(1);
        co_return;
    }
    say(u"draft %1 %2"_s.arg(recorder.state().draftId, recorder.state().audioPath));
}

} // namespace
} // namespace tavrin

int main(int argc, char **argv)
{
    using namespace tavrin;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const QString databaseFolder = args.at(1);
    const QString dataFolder = args.at(2);
    QFile tone(args.at(3));
    if (!tone.open(QIODevice::ReadOnly))
        return 2;
    auto microphone = std::make_shared<test::FakeMicrophone>();
    microphone->source = tone.readAll().mid(44);

    QTemporaryDir prefsFolder;
    SharedPrefUtils prefs(SharedPrefUtils::Options{prefsFolder.filePath(u"preferences.ini"_s),
                                                   nullptr, prefsFolder.path(), nullptr});
    AppDatabase database(AppDatabase::Options{[databaseFolder] { return databaseFolder; }, {}});
    std::vector<Override> overrides = test::recordingSessionOverrides(prefs, database, dataFolder);
    overrides.push_back(liveRecorderGatewayProvider.overrideWithValue(
        LiveRecorderGatewayFactory([microphone]() -> std::unique_ptr<PcmCapture> {
            return std::make_unique<test::FakeLiveRecorder>(systemClock(), microphone);
        })));
    ProviderContainer container(std::move(overrides));
    QCoro::Task<> recording = record(prefs, container, microphone);
    return app.exec();
}
