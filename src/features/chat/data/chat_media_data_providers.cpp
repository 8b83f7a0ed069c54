/*
 * Binds the chat's media ports to what serves them: the reader of linked pages, the download of
 * their pictures, the audio player and the stored waveforms. Pictures go through whatever page
 * reader openGraphFetcherProvider gives, so replacing that reader changes both pages and pictures.
 * The waveform provider wraps a repository that reports no failures in the Result shape a future
 * provider returns.
 */
#include "features/chat/data/chat_media_data_providers.h"

#include "base_repositories/local_persistence/file_cache_providers.h"
#include "features/chat/data/attachment_data_providers.h"
#include "features/chat/data/audio_waveform_repository.h"
#include "features/chat/data/link_preview_fetcher.h"
#include "features/chat/data/mpv_chat_audio_gateway.h"
#include "features/chat/domain/link_previews.h"

namespace tavrin {

Override openGraphFetcherImplOverride(std::optional<LoopbackPageHost> testHost)
{
    return openGraphFetcherProvider.overrideWith(
        [testHost](Ref &ref) -> std::shared_ptr<OpenGraphFetcher> {
            std::shared_ptr<LinkPreviewResolver> resolver =
                std::make_shared<SystemLinkPreviewResolver>(ref.clock());
            // With a test host two things change together: the resolver is wrapped so that it
            // knows the host, and the policy admits that host beside the public internet. Changing
            // one without the other would leave the two disagreeing about it.
            if (!testHost)
                return std::make_shared<LinkPreviewFetcher>(ref.clock(), std::move(resolver));
            return std::make_shared<LinkPreviewFetcher>(
                ref.clock(), std::make_shared<LoopbackPageResolver>(*testHost, std::move(resolver)),
                LinkPreviewFetchPolicy::publicInternetAnd(*testHost));
        });
}

namespace {

// The file cache's downloads of outside addresses, through the page reader.
class LinkPreviewPictureDownloader final : public FileDownloader {
public:
    explicit LinkPreviewPictureDownloader(std::shared_ptr<OpenGraphFetcher> pages)
        : m_pages(std::move(pages))
    {
    }

    QCoro::Task<VoidResult> downloadTo(QString path, QUrl url) override
    {
        // The argument order turns round here: the downloader takes the path first, the page
        // reader the address first. FullyEncoded keeps the address in percent-encoded form, so a
        // space in its path stays %20.
        return m_pages->fetchPicture(url.toString(QUrl::FullyEncoded), std::move(path));
    }

private:
    std::shared_ptr<OpenGraphFetcher> m_pages;
};

} // namespace

Override linkPreviewPictureImplOverride()
{
    return fileCacheOutsideDownloaderProvider.overrideWith(
        [](Ref &ref) -> std::shared_ptr<FileDownloader> {
            return std::make_shared<LinkPreviewPictureDownloader>(
                ref.watch(openGraphFetcherProvider));
        });
}

Override chatAudioGatewayImplOverride()
{
    return chatAudioGatewayProvider.overrideWith([](Ref &ref) -> std::shared_ptr<ChatAudioGateway> {
        return std::make_shared<MpvChatAudioGateway>(ref.clock(), MpvChatAudioGateway::Options{});
    });
}

namespace {

// Succeeds even when the lookup failed, since the repository has already turned that into none.
// The shared pointer is a parameter by value because the provider's lambda is no coroutine: this
// frame is what holds the repository during the wait.
QCoro::Task<Result<std::optional<QList<int>>>>
readAudioWaveform(std::shared_ptr<AudioWaveformRepository> waveforms, QString attachmentId)
{
    auto find = waveforms->findByAttachmentId(std::move(attachmentId));
    std::optional<QList<int>> levels = co_await std::move(find);
    co_return Result<std::optional<QList<int>>>::success(std::move(levels));
}

} // namespace

const FutureProvider<std::optional<QList<int>>>::family<QString> audioWaveformProvider{
    [](Ref ref, QString attachmentId) -> QCoro::Task<Result<std::optional<QList<int>>>> {
        return readAudioWaveform(ref.watch(audioWaveformRepositoryProvider),
                                 std::move(attachmentId));
    },
    kAutoDispose};

} // namespace tavrin
