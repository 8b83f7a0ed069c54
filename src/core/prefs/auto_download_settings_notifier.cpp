/*
 * Holds the auto-download switches, shows a flip at once and brings the service and the local copy
 * into line afterwards. Each toggle goes through persist, which puts the new settings in a single
 * waiting slot that sendWaiting empties one request at a time. m_confirmed is the value to fall
 * back to when the latest change is refused. Settings reported by the service skip the slot and go
 * straight to the state and the local copy.
 */
#include "core/prefs/auto_download_settings_notifier.h"

#include "core/logging/dev_log.h"
#include "core/prefs/data_storage_repository.h"
#include "core/prefs/logging.h"
#include "core/prefs/settings_list_writer.h"

using namespace Qt::StringLiterals;

namespace tavrin {

SettingsListWriter::~SettingsListWriter() = default;

// The base class is initialised first, so storage is read before it is moved into m_storage. Until
// the service accepts or reports something, the stored settings serve as the confirmed ones.
AutoDownloadSettingsNotifier::AutoDownloadSettingsNotifier(
    std::shared_ptr<DataStorageRepository> storage, std::shared_ptr<SettingsListWriter> settings)
    : StateNotifier(AutoDownloadState{storage->loadAutoDownloadSettings(), std::nullopt})
    , m_storage(std::move(storage))
    , m_settings(std::move(settings))
    , m_confirmed(state().settings)
{
}

AutoDownloadSettingsNotifier::~AutoDownloadSettingsNotifier() = default;

void AutoDownloadSettingsNotifier::togglePhotos()
{
    persist(state().settings.copyWith(!state().settings.photos));
}

void AutoDownloadSettingsNotifier::toggleVideos()
{
    persist(state().settings.copyWith(std::nullopt, !state().settings.videos));
}

void AutoDownloadSettingsNotifier::toggleDocumentsAndFiles()
{
    persist(
        state().settings.copyWith(std::nullopt, std::nullopt, !state().settings.documentsAndFiles));
}

void AutoDownloadSettingsNotifier::toggleAudio()
{
    persist(state().settings.copyWith(std::nullopt, std::nullopt, std::nullopt,
                                      !state().settings.audio));
}

void AutoDownloadSettingsNotifier::keep(QCoro::Task<> task)
{
    // Finished tasks are dropped only here, when the next one is added, so the list does not grow
    // with each change.
    std::erase_if(m_running, [](const QCoro::Task<> &t) { return t.isReady(); });
    m_running.push_back(std::move(task));
}

void AutoDownloadSettingsNotifier::persist(AutoDownloadSettings next)
{
    ++m_saves;
    setState(AutoDownloadState{next, std::nullopt});
    // One change on the wire at a time; a newer one waits and replaces any
    // older one that is still waiting, so answers never cross.
    m_waiting = next;
    // A QCoro task runs as soon as it is called, so m_sending is already set when this returns. If
    // a send is under way, its loop picks up m_waiting.
    if (!m_sending)
        keep(sendWaiting());
}

QCoro::Task<> AutoDownloadSettingsNotifier::sendWaiting()
{
    // The notifier may be destroyed during a wait. The token is checked after each one before any
    // member is touched, and the local pointer keeps the writer alive for the whole request.
    const AliveToken alive = m_alive.token();
    const std::shared_ptr<SettingsListWriter> settings = m_settings;
    m_sending = true;
    while (m_waiting) {
        const AutoDownloadSettings next = *m_waiting;
        m_waiting.reset();
        // Remembers which change this request carries. If it is sent as change 1 and the user
        // flips another switch meanwhile, m_saves becomes 2 and the answer to 1 no longer alters
        // what is shown.
        const int token = m_saves;
        auto sending = settings->updateListSetting(u"auto_download"_s, autoDownloadApiValues(next));
        VoidResult sent = co_await std::move(sending);
        if (!alive)
            co_return;
        if (const Failure *f = sent.failure()) {
            // A newer change is on its way: its answer decides what is shown.
            if (!m_waiting && token == m_saves)
                setState(AutoDownloadState{m_confirmed, f->message});
            continue;
        }
        // Every accepted answer is what the service holds now.
        m_confirmed = next;
        // The state can differ from the accepted settings when a list from the service was applied
        // while the request was in flight.
        if (!m_waiting && token == m_saves && state().settings != next)
            setState(AutoDownloadState{next, std::nullopt});
        // The next request waits for this write too, so the writes made by this loop keep the
        // order of the changes.
        auto writing = persistLocally(next);
        co_await std::move(writing);
        if (!alive)
            co_return;
    }
    // Nothing suspends between the last loop test and this line, so a change cannot be left
    // waiting with no sender.
    m_sending = false;
}

QCoro::Task<> AutoDownloadSettingsNotifier::persistLocally(AutoDownloadSettings settings)
{
    // The copy keeps the repository alive during the save. No member is used after the wait, so no
    // alive check is needed, and a failed write is only logged.
    const std::shared_ptr<DataStorageRepository> storage = m_storage;
    auto saving = storage->saveAutoDownloadSettings(settings);
    if (!co_await std::move(saving))
        devWarn(lcPrefs(), u"AutoDownloadSettingsNotifier",
                u"Failed to persist auto-download settings"_s);
}

void AutoDownloadSettingsNotifier::applyRemoteAutoDownload(QStringList values)
{
    const AutoDownloadSettings remote = autoDownloadFromApiValues(values);
    if (remote == state().settings)
        return;
    setState(AutoDownloadState{remote, state().error});
    m_confirmed = remote;
    keep(persistLocally(remote));
}

// Photos and audio on give "photo", "audio"; all switches off give an empty list.
QStringList
AutoDownloadSettingsNotifier::autoDownloadApiValues(const AutoDownloadSettings &settings)
{
    QStringList values;
    if (settings.photos)
        values.append(u"photo"_s);
    if (settings.videos)
        values.append(u"video"_s);
    if (settings.documentsAndFiles)
        values.append(u"file"_s);
    if (settings.audio)
        values.append(u"audio"_s);
    return values;
}

// Order, duplicates and unknown words make no difference, and a missing word means off.
AutoDownloadSettings
AutoDownloadSettingsNotifier::autoDownloadFromApiValues(const QStringList &values)
{
    return AutoDownloadSettings{values.contains(u"photo"_s), values.contains(u"video"_s),
                                values.contains(u"file"_s), values.contains(u"audio"_s)};
}

} // namespace tavrin
