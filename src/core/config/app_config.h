#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace tavrin {

/// The deployment settings read from the ".env" configuration at start-up.
struct AppConfig {
    QString defaultUrl;            // DEFAULT_URL: REST base; its origin is the web origin
    QString xApiKey;               // X_API_KEY
    QString websocketUrl;          // WEBSOCKET_URL
    QString reverbAppKey;          // REVERB_APP_KEY
    QString shEncryptKey;          // SH_ENCRYPT_KEY
    QString qxUploadServerUrl;     // QX_UPLOAD_SERVER_URL
    QString errorReportRemoteUrl;  // ERROR_REPORT_REMOTE_URL
    QString errorReportProjectKey; // ERROR_REPORT_PROJECT_KEY
    /// Every key of the file, the eight above included, for settings read elsewhere.
    QHash<QString, QString> values;

    bool operator==(const AppConfig &) const = default;

    /// The eight keys the program reads.
    static QStringList knownKeys();
    /// The keys without which the program cannot reach the service: present and
    /// not empty (the upload and error-report keys may be left empty).
    static QStringList requiredKeys();
};

struct ConfigError {
    QString message;
};

/// Parses ".env" text: KEY=VALUE lines, "#" comments, optional "export ", values
/// optionally in single or double quotes. Malformed lines are an error, naming the line.
std::variant<AppConfig, ConfigError> parseEnvText(const QString &text);

/// Reads the file; a missing or unreadable file, one that leaves a required key
/// empty, or one whose service address would travel in clear to a remote host
/// (insecureServiceUrls), is an error naming the path (and the keys).
std::variant<AppConfig, ConfigError> loadEnvFile(const QString &path);

/// The ".env" path for this start: "--env PATH" (or "--env=PATH") on the command
/// line wins; otherwise ".env" beside the executable.
QString resolveEnvPath(const QStringList &arguments, const QString &applicationDir);

} // namespace tavrin
