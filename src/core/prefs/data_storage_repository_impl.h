/*
 * Declares the preferences-backed store for the download flags and the catch-up instant.
 */
#pragma once

#include "core/prefs/data_storage_repository.h"

namespace tavrin {

class Clock;
class SharedPrefUtils;

class DataStorageRepositoryImpl final : public DataStorageRepository {
public:
    // These names identify the stored entries. Changing one orphans the old value: a flag then
    // reads as false, and the instant is taken anew.
    static constexpr auto kPhotosKey = "auto_download_photos";
    static constexpr auto kVideosKey = "auto_download_videos";
    static constexpr auto kDocumentsKey = "auto_download_documents";
    static constexpr auto kAudioKey = "auto_download_audio";
    static constexpr auto kCatchUpFromKey = "auto_download_catch_up_from";

    DataStorageRepositoryImpl(SharedPrefUtils &prefs, Clock &clock)
        : m_prefs(prefs)
        , m_clock(clock)
    {
    }

    [[nodiscard]] AutoDownloadSettings loadAutoDownloadSettings() const override;
    [[nodiscard]] QCoro::Task<bool>
    saveAutoDownloadSettings(AutoDownloadSettings settings) override;
    [[nodiscard]] QCoro::Task<Instant> ensureAutoDownloadCatchUpFrom() override;

private:
    // Neither is owned. Both must outlive this object and any save still in progress.
    SharedPrefUtils &m_prefs;
    Clock &m_clock;
};

} // namespace tavrin
