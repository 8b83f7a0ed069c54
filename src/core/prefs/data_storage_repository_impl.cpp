/*
 * Maps the download flags and the catch-up instant to entries in the preferences. Flags are read
 * synchronously and written one after another, while the instant is created on first need and then
 * read back.
 */
#include "core/prefs/data_storage_repository_impl.h"

#include "core/prefs/shared_pref_utils.h"
#include "core/time/clock.h"

#include <utility>

namespace tavrin {

DataStorageRepository::~DataStorageRepository() = default;

AutoDownloadSettings DataStorageRepositoryImpl::loadAutoDownloadSettings() const
{
    const auto flag = [this](const char *key) {
        return m_prefs.getBool(QString::fromLatin1(key), false).value_or(false);
    };
    return AutoDownloadSettings{flag(kPhotosKey), flag(kVideosKey), flag(kDocumentsKey),
                                flag(kAudioKey)};
}

QCoro::Task<bool> DataStorageRepositoryImpl::saveAutoDownloadSettings(AutoDownloadSettings settings)
{
    const std::pair<const char *, bool> flags[] = {{kPhotosKey, settings.photos},
                                                   {kVideosKey, settings.videos},
                                                   {kDocumentsKey, settings.documentsAndFiles},
                                                   {kAudioKey, settings.audio}};
    bool allStored = true;
    for (const auto &[key, value] : flags) {
        auto saving = m_prefs.saveBool(QString::fromLatin1(key), value);
        // The save is awaited before allStored is looked at, so one failure does not skip the
        // flags after it. If photos fails, the other three are still tried and the result is
        // false.
        allStored = co_await std::move(saving) && allStored;
    }
    co_return allStored;
}

QCoro::Task<Instant> DataStorageRepositoryImpl::ensureAutoDownloadCatchUpFrom()
{
    const QString key = QString::fromLatin1(kCatchUpFromKey);
    // A stored text that does not parse is treated like a missing one and overwritten below.
    if (const std::optional<QString> stored = m_prefs.getString(key)) {
        if (const std::optional<Instant> parsed = Instant::parse(*stored))
            co_return *parsed;
    }
    const Instant now = m_clock.now();
    // The outcome is ignored: the caller gets this instant even if it could not be stored.
    auto saving = m_prefs.saveString(key, now.toIsoString());
    (void)co_await std::move(saving);
    co_return now;
}

} // namespace tavrin
