#pragma once

#include "core/types/result.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tavrin {

/// Where the database file lives, and its one-time move from the folder that
/// earlier versions used. Blocking file work: runs on the database's worker thread.
class DatabaseRelocation final {
public:
    DatabaseRelocation() = delete;

    static constexpr auto kDatabaseFileName = "app_database.sqlite";
    /// The file cache's folder inside either data folder.
    static constexpr auto kCacheFolderName = "file_cache";

    /// The per-user application-support folder: home of the database and the file cache.
    [[nodiscard]] static QString appDataDirectory();
    /// The user's documents folder, the former home of both; nullopt when there is none.
    [[nodiscard]] static std::optional<QString> legacyAppDataDirectory();

    /// True when `file` is a database this program wrote (its cache table as the
    /// program defines it). Reads without writing anything beside the file.
    [[nodiscard]] static bool isOwnDatabase(const QString &file);
    /// True when `path` is where the file cache puts `cacheKey`'s file: its name
    /// and its folder's name are the cache's own.
    [[nodiscard]] static bool isOwnCacheFile(const QString &path, const QString &cacheKey);

    /// Compares folder paths the way the platform does (without letter case on Windows).
    [[nodiscard]] static bool samePath(const QString &a, const QString &b);

    /// "size:mtimeMicros|..." for the files in order; a missing file gives "-1:0".
    [[nodiscard]] static QString fileStamp(const QStringList &files);

    /// The folder whose database to open: the target, after moving a legacy
    /// database into it when there is one; the legacy folder when the move failed
    /// (this run opens it where it is; the next start tries again).
    /// `report` receives errors worth reporting beyond the developer log.
    /// `afterCopy` runs between the copy and the second stamp (another
    /// instance writing at that moment is what the stamps guard against).
    [[nodiscard]] static QString
    resolveDatabaseDirectory(const QString &target, const std::optional<QString> &legacy,
                             const std::function<void(const Failure &)> &report,
                             const std::function<void()> &afterCopy = {});
};

} // namespace tavrin
