/*
 * Builds the list of links and files a start was asked to open, and carries it between processes
 * as JSON. fromArguments is lenient and skips what it cannot use, while decode is strict and
 * rejects the whole message for one bad entry. Both apply the same count limits and the same file
 * check, so what fromArguments produces has the form decode expects.
 */
#include "app/services/instance_hand_over.h"

#include "app/services/app_link.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Options of the program that take the next argument as their value.
const QStringList kOptionsWithValue{u"--env"_s};

bool isUsableFile(const QString &absolutePath)
{
    const QFileInfo info(absolutePath);
    return info.isAbsolute() && info.exists() && info.isFile();
}

// An absent member gives an empty list, but an explicit null is refused because it is neither
// undefined nor an array. One item that is not a string refuses the whole list.
std::optional<QStringList> stringList(const QJsonValue &value, qsizetype limit)
{
    if (value.isUndefined())
        return QStringList();
    if (!value.isArray() || value.toArray().size() > limit)
        return std::nullopt;
    QStringList out;
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString())
            return std::nullopt;
        out << item.toString();
    }
    return out;
}

} // namespace

InstanceHandOver InstanceHandOver::fromArguments(const QStringList &arguments,
                                                 const QString &workingDir)
{
    InstanceHandOver handOver;
    const QDir base(workingDir);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // The extra step jumps over the option's value, which could otherwise be taken for a file:
        // in "app --env a.env b.txt", i goes from 1 to 2 here and the loop moves on to 3, "b.txt".
        if (kOptionsWithValue.contains(argument)) {
            ++i;
            continue;
        }
        if (argument.startsWith(u'-') || argument.isEmpty())
            continue;
        // An argument with this scheme never falls through to the file branch, even when it does
        // not parse or the list is full.
        if (argument.startsWith(u"miravel:"_s, Qt::CaseInsensitive)) {
            if (parseAppLink(argument) && handOver.links.size() < kMaxLinks)
                handOver.links << argument;
            continue;
        }
        // A desktop entry may pass files as file:// URLs.
        QString path = argument;
        if (argument.startsWith(u"file:"_s, Qt::CaseInsensitive))
            path = QUrl(argument).toLocalFile();
        if (path.isEmpty())
            continue;
        // Cleaning comes before the duplicate check, so "a.txt" and "./a.txt" in /home/u both
        // become /home/u/a.txt and are kept once. decode also refuses paths that are not in this
        // cleaned form.
        const QString absolute = QDir::cleanPath(base.absoluteFilePath(path));
        if (isUsableFile(absolute) && handOver.filePaths.size() < kMaxFiles &&
            !handOver.filePaths.contains(absolute))
            handOver.filePaths << absolute;
    }
    return handOver;
}

QByteArray InstanceHandOver::encode() const
{
    return QJsonDocument(QJsonObject{{u"links"_s, QJsonArray::fromStringList(links)},
                                     {u"files"_s, QJsonArray::fromStringList(filePaths)}})
        .toJson(QJsonDocument::Compact);
}

std::optional<InstanceHandOver> InstanceHandOver::decode(const QByteArray &message)
{
    // The size is checked before parsing, so an oversized message costs no JSON work.
    if (message.isEmpty() || message.size() > kMaxMessageBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const std::optional<QStringList> links = stringList(object.value(u"links"_s), kMaxLinks);
    const std::optional<QStringList> files = stringList(object.value(u"files"_s), kMaxFiles);
    // Both members may be absent: "{}" decodes to an empty hand-over, not to none.
    if (!links || !files)
        return std::nullopt;
    InstanceHandOver handOver;
    for (const QString &link : *links) {
        if (!parseAppLink(link))
            return std::nullopt;
        handOver.links << link;
    }
    for (const QString &file : *files) {
        // Another process names these: only plain, existing files by absolute
        // path, never a folder, a device or a relative path resolved here.
        if (file.isEmpty() || QDir::cleanPath(file) != file || !isUsableFile(file))
            return std::nullopt;
        handOver.filePaths << file;
    }
    return handOver;
}

} // namespace tavrin
