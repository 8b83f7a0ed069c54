/*
 * Turns an attachment into a download job, edits the queue's state by value, and maps attachment
 * ids to partial file names and back. The state helpers work on a copy and leave their object
 * unchanged, so the caller has to publish what they return. fileNameFor and attachmentIdOf are
 * inverses for short ids, which lets the queue recover ids from a folder listing, and pathFor
 * passes each generated name through isInside before it hands out a path.
 */
#include "features/chat/domain/attachment_download.h"

#include "utils/files/util_attachment_extension.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Well under the 255-byte limit of a file name, with room for the suffixes.
constexpr qsizetype kAttachmentPartialMaxEncoded = 200;

constexpr auto kAttachmentPartialEncoding =
    QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

} // namespace

QString attachmentDownloadKindName(AttachmentDownloadKind kind)
{
    switch (kind) {
    case AttachmentDownloadKind::Manual: return u"manual"_s;
    case AttachmentDownloadKind::Auto: return u"auto"_s;
    }
    return u"manual"_s;
}

AttachmentDownloadJob AttachmentDownloadJob::forAttachment(const Attachment &attachment,
                                                           AttachmentDownloadKind kind)
{
    AttachmentDownloadJob job;
    job.attachmentId = attachment.id;
    job.fileUrl = attachment.fileUrl;
    job.kind = kind;
    const QString name = attachment.fileName.value_or(QString());
    if (name.isEmpty()) {
        job.baseName = attachment.id;
    } else {
        const QString ext = UtilAttachmentExtension::pathExtension(name);
        // The extra 1 drops the dot: for "photo.jpg" with extension "jpg", left(9 - 3 - 1) gives
        // "photo".
        job.baseName = ext.isEmpty() ? name : name.left(name.size() - ext.size() - 1);
    }
    job.extension = UtilAttachmentExtension::resolve(
        attachment.fileName ? std::optional<QStringView>(*attachment.fileName) : std::nullopt,
        attachment.fileUrl);
    return job;
}

AttachmentDownloadJob AttachmentDownloadJob::manualJob() const
{
    AttachmentDownloadJob copy = *this;
    copy.kind = AttachmentDownloadKind::Manual;
    return copy;
}

std::optional<AttachmentDownloadProgress>
AttachmentDownloadQueueState::progressOf(const QString &id) const
{
    for (const auto &[key, progress] : active) {
        if (key == id)
            return progress;
    }
    return std::nullopt;
}

// An existing entry is overwritten where it stands, so progress updates keep the insertion order;
// an unknown id goes to the end.
AttachmentDownloadQueueState
AttachmentDownloadQueueState::withProgress(const QString &id,
                                           AttachmentDownloadProgress progress) const
{
    AttachmentDownloadQueueState next = *this;
    for (auto &[key, value] : next.active) {
        if (key == id) {
            value = progress;
            return next;
        }
    }
    next.active.emplace_back(id, progress);
    return next;
}

AttachmentDownloadQueueState AttachmentDownloadQueueState::without(const QString &id) const
{
    AttachmentDownloadQueueState next = *this;
    std::erase_if(next.active, [&](const auto &entry) { return entry.first == id; });
    return next;
}

namespace attachment_partial {

QString fileNameFor(const QString &attachmentId)
{
    const QByteArray encoded = attachmentId.toUtf8().toBase64(kAttachmentPartialEncoding);
    // Unpadded base64 turns 150 bytes of UTF-8 into 200 characters, so ids up to that size stay
    // decodable; 151 bytes give 202 and take the hashed form.
    if (encoded.size() <= kAttachmentPartialMaxEncoded)
        return u"b"_s + QString::fromLatin1(encoded) + kPartSuffix;
    return u"h"_s +
           QString::fromLatin1(
               QCryptographicHash::hash(attachmentId.toUtf8(), QCryptographicHash::Sha256)
                   .toHex()) +
           kPartSuffix;
}

std::optional<QString> attachmentIdOf(const QString &fileName)
{
    if (!fileName.startsWith(u'b') || !fileName.endsWith(kPartSuffix))
        return std::nullopt;
    // "bYTE.part" has 9 characters, so 9 - 1 - 5 = 3 are taken: "YTE", which decodes to "a1".
    const QByteArray encoded = fileName.mid(1, fileName.size() - 1 - kPartSuffix.size()).toLatin1();
    if (encoded.isEmpty())
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(
        encoded, kAttachmentPartialEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // Invalid UTF-8 becomes replacement characters here, so such a name encodes differently and
    // fails the comparison below.
    const QString id = QString::fromUtf8(*decoded);
    // Only the name this code makes for that id counts (no second spelling).
    if (fileNameFor(id) != fileName)
        return std::nullopt;
    return id;
}

// Compares the cleaned parent of the path with the cleaned folder as text, so neither has to
// exist. With folder /c/d, the path /c/d/../x cleans to /c/x and is refused, and /c/d/e/x is
// refused because its parent is /c/d/e.
bool isInside(const QString &folder, const QString &path)
{
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QFileInfo resolved(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    return QDir::cleanPath(resolved.absolutePath()) == root && !resolved.fileName().isEmpty() &&
           resolved.fileName() != u"."_s && resolved.fileName() != u".."_s;
}

std::optional<QString> pathFor(const QString &folder, const QString &attachmentId)
{
    const QString path = QDir(folder).filePath(fileNameFor(attachmentId));
    if (!isInside(folder, path))
        return std::nullopt;
    return path;
}

} // namespace attachment_partial

} // namespace tavrin
