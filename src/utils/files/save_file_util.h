#pragma once

#include "core/time/clock.h"

#include <QByteArray>
#include <QString>
#include <QTimeZone>

#include <QCoroTask>

#include <optional>

namespace tavrin {

class AppLocalizations;

enum class SaveFileFailure : quint8 { PermissionDenied, WriteFailed };

/// The outcome of one save: the absolute path on success, the failure otherwise.
struct SaveFileResult {
    std::optional<QString> path;
    std::optional<SaveFileFailure> failure;
    bool publishedPublicly = false;

    bool operator==(const SaveFileResult &) const = default;
};

/// The user text of a save failure, in the catalogue's language.
QString failureMessage(const AppLocalizations &l10n, SaveFileFailure failure);

/// Saves files the user keeps under <base>/"myMiravelDownloads"/<Images|Videos|
/// Audio|Files>/ with collision-free names. The file work runs on a worker
/// thread; no failure escapes, every one becomes a SaveFileFailure.
class SaveFileUtil final {
public:
    static constexpr QStringView kDownloadsFolderName = u"myMiravelDownloads";

    /// `baseFolder` defaults to the user's downloads folder (documents when the
    /// platform has none); the clock and zone give the names' time stamps.
    explicit SaveFileUtil(QString baseFolder = defaultBaseFolder(), Clock &clock = systemClock(),
                          QTimeZone local = QTimeZone::systemTimeZone());

    static QString defaultBaseFolder();

    /// Writes the bytes (flushed) into a new file.
    [[nodiscard]] QCoro::Task<SaveFileResult> saveBytes(QByteArray bytes, QString extension,
                                                        QString identifier) const;
    /// `saveBytes`, answering only whether it worked.
    [[nodiscard]] QCoro::Task<bool> saveFileSilently(QByteArray bytes, QString fileExtension,
                                                     QString identifier) const;
    /// Moves a downloaded temporary file into place; across file systems it is
    /// copied and the source removed.
    [[nodiscard]] QCoro::Task<SaveFileResult>
    saveStreamedFile(QString extension, QString identifier, QString sourcePath) const;

    /// The name a save would try first now.
    [[nodiscard]] QString buildSaveFileName(QStringView extension, QStringView identifier,
                                            int index = 0) const;

    /// The public copy of an app-private mobile path; none on the desktop.
    static std::optional<QString> publicTwinOf(QStringView path);
    /// Desktop paths are never app-private.
    static bool isAppPrivatePath(QStringView path);

private:
    QString m_baseFolder;
    Clock *m_clock;
    QTimeZone m_local;
};

} // namespace tavrin
