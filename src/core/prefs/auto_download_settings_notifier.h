#pragma once

#include "core/async/alive_guard.h"
#include "core/prefs/auto_download_settings.h"
#include "core/state/state_notifier.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace tavrin {

class DataStorageRepository;
class SettingsListWriter;

struct AutoDownloadState {
    AutoDownloadSettings settings;
    /// The message of the last failed save.
    std::optional<QString> error;

    bool operator==(const AutoDownloadState &) const = default;
};

/// The four auto-download switches. A change shows at once, goes to the
/// service, and is written locally only once the service has accepted it.
/// Changes are sent one at a time (the latest waiting one after the running
/// one), and every accepted answer is recorded, so a refusal falls back to
/// what the service really holds.
class AutoDownloadSettingsNotifier final : public StateNotifier<AutoDownloadState> {
public:
    AutoDownloadSettingsNotifier(std::shared_ptr<DataStorageRepository> storage,
                                 std::shared_ptr<SettingsListWriter> settings);
    ~AutoDownloadSettingsNotifier() override;

    void togglePhotos();
    void toggleVideos();
    void toggleAudio();
    void toggleDocumentsAndFiles();
    /// The service's "auto_download" list, from the settings hydration.
    void applyRemoteAutoDownload(QStringList values);

    [[nodiscard]] static QStringList autoDownloadApiValues(const AutoDownloadSettings &settings);
    [[nodiscard]] static AutoDownloadSettings autoDownloadFromApiValues(const QStringList &values);

private:
    void persist(AutoDownloadSettings next);
    [[nodiscard]] QCoro::Task<> sendWaiting();
    [[nodiscard]] QCoro::Task<> persistLocally(AutoDownloadSettings settings);
    void keep(QCoro::Task<> task);

    std::shared_ptr<DataStorageRepository> m_storage;
    std::shared_ptr<SettingsListWriter> m_settings;
    AutoDownloadSettings m_confirmed;
    int m_saves = 0;
    std::optional<AutoDownloadSettings> m_waiting;
    bool m_sending = false;
    AliveGuard m_alive;
    std::vector<QCoro::Task<>> m_running;
};

} // namespace tavrin
