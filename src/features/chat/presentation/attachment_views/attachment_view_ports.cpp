/*
 * Supplies the defaults behind the ports that the attachment views read from the provider
 * container. The conversation rules have no default and report a missing override instead. The
 * poster, document opener, image handoff and waveform ports answer with an empty value that their
 * readers must handle, while the folder port starts with a usable RevealFileUtil. Two helpers
 * preset toast options for error and success.
 */
#include "features/chat/presentation/attachment_views/attachment_view_ports.h"

#include "core/state/required_override.h"
#include "utils/files/reveal_file_util.h"

namespace tavrin {

const Provider<AttachmentConversationRules>::family<QString> attachmentConversationRulesProvider{
    [](Ref &, const QString &) -> AttachmentConversationRules {
        // No return statement follows, so this call must not come back.
        reportMissingOverride("attachmentConversationRulesProvider");
    },
    {.name = "attachmentConversationRulesProvider"}};

const Provider<VideoPoster>::family<QString> videoPosterPortProvider{
    [](Ref &, const QString &) { return VideoPoster{}; },
    {.autoDispose = true, .name = "videoPosterPortProvider"}};

const Provider<std::shared_ptr<AttachmentDocumentOpener>> attachmentDocumentOpenerProvider{
    [](Ref &) { return std::shared_ptr<AttachmentDocumentOpener>(); },
    {.name = "attachmentDocumentOpenerProvider"}};

// An empty std::function, so test it first: calling it throws std::bad_function_call.
const Provider<ImageEditHandoff> imageEditHandoffProvider{[](Ref &) { return ImageEditHandoff(); },
                                                          {.name = "imageEditHandoffProvider"}};

// With nullopt, waveformBarHeights falls back to its fixed bars.
const Provider<std::optional<QList<int>>>::family<QString> audioWaveformPortProvider{
    [](Ref &, const QString &) { return std::optional<QList<int>>(); },
    {.autoDispose = true, .name = "audioWaveformPortProvider"}};

const Provider<std::shared_ptr<const RevealFileUtil>> attachmentRevealProvider{
    [](Ref &) { return std::make_shared<const RevealFileUtil>(); },
    {.name = "attachmentRevealProvider"}};

AppToast::Options attachmentErrorToast(std::optional<QString> subtitle)
{
    AppToast::Options options;
    options.isError = true;
    options.subtitle = std::move(subtitle);
    return options;
}

AppToast::Options attachmentSuccessToast()
{
    AppToast::Options options;
    options.isSuccess = true;
    return options;
}

} // namespace tavrin
