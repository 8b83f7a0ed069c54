/*
 * Decides which attachments one input accepts, from its switches for images and files, an optional
 * extension list and optional limits on count and size. combinedExtensions() turns the switches
 * and the list into one set of extensions, while acceptsFileName() tests a single name against
 * them.
 */
#include "features/uploads/domain/input_attachment_policy.h"

#include "features/uploads/domain/uploaded_file.h"

#include <QFileInfo>

namespace tavrin {

int InputAttachmentPolicy::effectiveMaxFiles() const
{
    return maxFiles && *maxFiles >= 1 ? *maxFiles : kDefaultMaxFiles;
}

// A size equal to the limit passes: with 100 set, 100 bytes fit and 101 don't. An unset, zero or
// negative limit means none.
bool InputAttachmentPolicy::exceedsMaxSize(qint64 bytes) const
{
    return maxFileSize && *maxFileSize > 0 && *maxFileSize < bytes;
}

bool InputAttachmentPolicy::isImageExtension(const QString &extension)
{
    return UploadedFile::getFileTypeFromExtension(extension.toLower()) == FileType::Image;
}

QStringList InputAttachmentPolicy::documentExtensions() const
{
    // The upload service's list is the one list of accepted extensions, so the
    // composer never offers a file the service would refuse.
    QStringList list = documentExtensionList ? *documentExtensionList : allowedUploadExtensions();
    if (!allowImages)
        list.removeIf([](const QString &ext) { return isImageExtension(ext); });
    return list;
}

std::optional<QStringList> InputAttachmentPolicy::combinedExtensions() const
{
    // No list at all means no narrowing, unlike the empty list that results when both switches are
    // off.
    if (allowImages && allowFiles && !documentExtensionList)
        return std::nullopt;
    QStringList out;
    const auto add = [&out](const QString &ext) {
        if (!out.contains(ext))
            out.append(ext);
    };
    if (allowFiles) {
        for (const QString &ext : documentExtensions())
            add(ext);
    }
    if (allowImages) {
        for (const QString &ext : allowedUploadExtensions()) {
            if (isImageExtension(ext))
                add(ext);
        }
    }
    return out;
}

bool InputAttachmentPolicy::acceptsFileName(const QString &fileName) const
{
    const QString ext = uploadExtensionOf(QFileInfo(fileName).fileName());
    if (ext.isEmpty())
        return false;
    // Images are judged before `allowFiles` is looked at, so a picture can pass with files
    // switched off.
    if (isImageExtension(ext))
        return allowImages && allowedUploadExtensions().contains(ext);
    if (!allowFiles)
        return false;
    return documentExtensions().contains(ext) && allowedUploadExtensions().contains(ext);
}

} // namespace tavrin
