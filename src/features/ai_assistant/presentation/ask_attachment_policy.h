#pragma once

#include "features/ai_assistant/domain/ai_assistant_providers.h"
#include "features/uploads/domain/input_attachment_policy.h"

#include <optional>

namespace tavrin::ai_assistant {

/// Nothing may be attached.
[[nodiscard]] InputAttachmentPolicy nothingAttachable();

/// The built-in assistant: images only, at the composer's own limits, when
/// its conversation sees images; nothing without a company or without vision.
[[nodiscard]] InputAttachmentPolicy askAttachmentPolicy(bool hasCompany, bool supportsVision);

/// A provider chat: nothing when the configuration allows no file or no
/// byte; else documents of its extensions (the six office ones when it names
/// none), images when it sees them, never the camera, within its limits.
[[nodiscard]] InputAttachmentPolicy
llmAttachmentPolicyFor(const std::optional<AiChatProvider> &entry);

} // namespace tavrin::ai_assistant
