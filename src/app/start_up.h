#pragma once

#include <QSize>
#include <QString>

#include <optional>

class QWidget;

namespace tavrin {

/// The main window's limits: never smaller than 1280×800, never larger than 6000×6000.
inline constexpr QSize kMinWindowSize{1280, 800};
inline constexpr QSize kMaxWindowSize{6000, 6000};

/// Applies the minimum, then the maximum size.
void applyWindowLimits(QWidget &window);

/// Why the preferences store at `iniPath` cannot be opened (its folder cannot be
/// made, the path is not a file, or the file cannot be read and written), or
/// nullopt when it can. A missing folder or file is made owner-only.
[[nodiscard]] std::optional<QString> preferencesStoreProblem(const QString &iniPath);

/// Makes the data folder and everything in it the owner's alone (earlier
/// versions left them readable by every user of the machine).
void restrictDataFolderToOwner(const QString &folder);

/// The same for the program's cache folder (privateCacheFolder()): downloads
/// in progress, video posters and notification pictures.
void restrictCacheFolderToOwner(const QString &folder);

/// The preferences file in the per-user application-data folder.
[[nodiscard]] QString preferencesIniPath();

/// Sets the numeric locale the video back end (libmpv) requires; UI thread,
/// before any player exists.
void useMediaBackendLocale();

/// Loads libmpv (once per process) and checks that a player can be created
/// and started, without opening any video or audio output; any thread. False,
/// logged, when it cannot: video playback then reports itself unavailable and
/// the rest of the program runs.
bool probeMediaBackend();

/// Prepares the video back end at start-up: the numeric locale it needs. The
/// library loads on first use.
void initializeMediaBackend();

} // namespace tavrin
