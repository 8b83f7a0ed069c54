#include "core/config/app_config.h"

#include "core/config/service_url.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace tavrin {

QStringList AppConfig::knownKeys()
{
    return {u"DEFAULT_URL"_s,
            u"X_API_KEY"_s,
            u"WEBSOCKET_URL"_s,
            u"REVERB_APP_KEY"_s,
            u"SH_ENCRYPT_KEY"_s,
            u"QX_UPLOAD_SERVER_URL"_s,
            u"ERROR_REPORT_REMOTE_URL"_s,
            u"ERROR_REPORT_PROJECT_KEY"_s};
}

QStringList AppConfig::requiredKeys()
{
    return {u"DEFAULT_URL"_s, u"X_API_KEY"_s, u"WEBSOCKET_URL"_s, u"REVERB_APP_KEY"_s,
            u"SH_ENCRYPT_KEY"_s};
}

namespace {

bool isEnvKey(QStringView key)
{
    if (key.isEmpty() || key.front().isDigit())
        return false;
    for (QChar c : key) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
            return false;
    }
    return true;
}

std::optional<QString> unquoteEnvValue(QString value)
{
    value = value.trimmed();
    if (value.size() >= 1 && (value.front() == u'"' || value.front() == u'\'')) {
        const QChar quote = value.front();
        if (value.size() < 2 || value.back() != quote)
            return std::nullopt;
        value = value.mid(1, value.size() - 2);
        if (quote == u'"') {
            value.replace(u"\\n"_s, u"\n"_s);
            value.replace(u"\\\""_s, u"\""_s);
        }
        return value;
    }
    // An unquoted value ends at a " #" comment.
    const qsizetype comment = value.indexOf(u" #"_s);
    if (comment >= 0)
        value = value.left(comment).trimmed();
    return value;
}

} // namespace

std::variant<AppConfig, ConfigError> parseEnvText(const QString &text)
{
    AppConfig config;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u"export "_s))
            line = line.mid(7).trimmed();
        const qsizetype eq = line.indexOf(u'=');
        const QString key = eq > 0 ? line.left(eq).trimmed() : QString();
        if (!isEnvKey(key))
            return ConfigError{u"line %1 is not KEY=VALUE"_s.arg(i + 1)};
        const auto value = unquoteEnvValue(line.mid(eq + 1));
        if (!value)
            return ConfigError{u"line %1 has an unterminated quote"_s.arg(i + 1)};
        config.values.insert(key, *value);
    }
    const auto get = [&](const char16_t *key) {
        return config.values.value(QString::fromUtf16(key));
    };
    config.defaultUrl = get(u"DEFAULT_URL");
    config.xApiKey = get(u"X_API_KEY");
    config.websocketUrl = get(u"WEBSOCKET_URL");
    config.reverbAppKey = get(u"REVERB_APP_KEY");
    config.shEncryptKey = get(u"SH_ENCRYPT_KEY");
    config.qxUploadServerUrl = get(u"QX_UPLOAD_SERVER_URL");
    config.errorReportRemoteUrl = get(u"ERROR_REPORT_REMOTE_URL");
    config.errorReportProjectKey = get(u"ERROR_REPORT_PROJECT_KEY");
    return config;
}

std::variant<AppConfig, ConfigError> loadEnvFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return ConfigError{u"configuration file not found: "_s + QDir::toNativeSeparators(path)};
    if (!file.open(QIODevice::ReadOnly))
        return ConfigError{u"cannot read configuration file "_s + QDir::toNativeSeparators(path) +
                           u": "_s + file.errorString()};
    auto parsed = parseEnvText(QString::fromUtf8(file.readAll()));
    if (auto *config = std::get_if<AppConfig>(&parsed)) {
        QStringList missing;
        for (const QString &key : AppConfig::requiredKeys()) {
            if (config->values.value(key).trimmed().isEmpty())
                missing.append(key);
        }
        const QStringList insecure = insecureServiceUrls(*config);
        if (!missing.isEmpty())
            parsed = ConfigError{u"required keys missing or empty: "_s + missing.join(u", "_s)};
        else if (!insecure.isEmpty())
            parsed = ConfigError{insecure.join(u"; "_s)};
    }
    if (auto *error = std::get_if<ConfigError>(&parsed))
        error->message = QDir::toNativeSeparators(path) + u": "_s + error->message;
    return parsed;
}

QString resolveEnvPath(const QStringList &arguments, const QString &applicationDir)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == u"--env"_s && i + 1 < arguments.size())
            return arguments.at(i + 1);
        if (arg.startsWith(u"--env="_s))
            return arg.mid(6);
    }
    return QDir(applicationDir).filePath(u".env"_s);
}

} // namespace tavrin
