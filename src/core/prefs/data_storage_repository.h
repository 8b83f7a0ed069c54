#pragma once

#include "core/prefs/auto_download_settings.h"
#include "core/time/instant.h"

#include <QCoroTask>

namespace tavrin {

/// The automatic-download choice and the device's catch-up instant, kept in
/// the preferences.
class DataStorageRepository {
public:
    DataStorageRepository() = default;
    DataStorageRepository(const DataStorageRepository &) = delete;
    DataStorageRepository &operator=(const DataStorageRepository &) = delete;
    virtual ~DataStorageRepository();

    /// At once, from the in-memory copy; each flag false when absent.
    [[nodiscard]] virtual AutoDownloadSettings loadAutoDownloadSettings() const = 0;
    /// Writes the four flags in order (photos, videos, documents, audio); true when all were
    /// stored.
    [[nodiscard]] virtual QCoro::Task<bool>
    saveAutoDownloadSettings(AutoDownloadSettings settings) = 0;
    /// The stored instant when it parses; otherwise now, stored, so that every
    /// later call gives the same instant.
    [[nodiscard]] virtual QCoro::Task<Instant> ensureAutoDownloadCatchUpFrom() = 0;
};

} // namespace tavrin
