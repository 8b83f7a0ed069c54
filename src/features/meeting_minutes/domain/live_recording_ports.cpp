/*
 * Supplies the live recording with its microphone capture and its captions through two providers,
 * each giving a factory that LiveRecordingNotifier::start() calls once per recording.
 */
#include "features/meeting_minutes/domain/live_recording_ports.h"

#include "core/backends/backend_loader.h"
#include "core/logging/dev_log.h"
#include "features/meeting_minutes/domain/logging.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

class UnavailableLiveCaptions final : public LiveCaptions {
public:
    void start(std::function<void(QString)>, std::function<void(QString)> onError) override
    {
        // Reports the failure from inside the call, so the caller must be ready for onError before
        // start() returns.
        onError(QString());
    }
    void stop() override {}
};

} // namespace

LiveCaptions::~LiveCaptions() = default;

const Provider<LiveRecorderGatewayFactory> liveRecorderGatewayProvider{
    [](Ref &) -> LiveRecorderGatewayFactory {
        // The back end is looked up when the factory is called, not when the provider is read. A
        // null capture is a valid answer: LiveRecordingNotifier::start() turns it into a refusal.
        return []() -> std::unique_ptr<PcmCapture> {
            auto backend = loadBackendAs<MediaBackend>(QString::fromLatin1(kMediaBackendName));
            if (auto *problem = std::get_if<BackendProblem>(&backend)) {
                devWarn(lcMeetingMinuteState(), u"LiveRecordingNotifier",
                        u"no recorder: "_s + problem->detail);
                return nullptr;
            }
            return std::get<MediaBackend *>(backend)->createPcmCapture();
        };
    },
    {.name = "liveRecorderGatewayProvider"}};

const Provider<LiveCaptionsFactory> liveCaptionsProvider{
    [](Ref &) -> LiveCaptionsFactory {
        return [] { return std::make_unique<UnavailableLiveCaptions>(); };
    },
    {.name = "liveCaptionsProvider"}};

} // namespace tavrin
