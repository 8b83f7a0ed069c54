#pragma once

#include "core/state/override.h"
#include "core/state/provider.h"

#include <QString>

#include <memory>

namespace tavrin {

class AudioWaveformRepository;
class MessageExpiryRepository;

/// Makes attachmentRepositoryProvider answer the transfers over the shared
/// client of the service at `baseUrl` (DEFAULT_URL).
[[nodiscard]] Override attachmentRepositoryImplOverride(QString baseUrl);
/// Makes downloadedAttachmentRepositoryProvider answer the records in the
/// session's database.
[[nodiscard]] Override downloadedAttachmentRepositoryImplOverride();

/// The voice notes' waveforms and the disappearing messages' clocks in the
/// session's database.
extern const Provider<std::shared_ptr<AudioWaveformRepository>> audioWaveformRepositoryProvider;
extern const Provider<std::shared_ptr<MessageExpiryRepository>> messageExpiryRepositoryProvider;

} // namespace tavrin
