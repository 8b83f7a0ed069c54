#pragma once

#include "core/state/provider.h"
#include "utils/media/media_backend.h"

#include <QString>

#include <functional>
#include <memory>

namespace tavrin {

/// Makes the microphone capture of one live recording; none when this
/// installation cannot record (its media back end is missing).
using LiveRecorderGatewayFactory = std::function<std::unique_ptr<PcmCapture>()>;

/// Through the media back end, loaded on the first recording.
extern const Provider<LiveRecorderGatewayFactory> liveRecorderGatewayProvider;

/// Live captions of a recording: text as it is recognised, and a failure as
/// an error text (empty when there is nothing more to say). UI thread.
class LiveCaptions {
public:
    virtual ~LiveCaptions();
    virtual void start(std::function<void(QString text)> onText,
                       std::function<void(QString error)> onError) = 0;
    virtual void stop() = 0;
};

using LiveCaptionsFactory = std::function<std::unique_ptr<LiveCaptions>()>;

/// No recogniser is built in: the stand-in says so once, and the recording
/// goes on without captions.
extern const Provider<LiveCaptionsFactory> liveCaptionsProvider;

} // namespace tavrin
