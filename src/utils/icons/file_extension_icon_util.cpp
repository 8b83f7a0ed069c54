#include "utils/icons/file_extension_icon_util.h"

#include "utils/files/util_attachment_extension.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kFileIconDirectory = u"assets/svgs/"_s;

const QHash<QString, QString> &iconByExtension()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> icons;
        const auto own = [&icons](const QString &extension) {
            icons.insert(extension, extension + u"_extension_icon.svg"_s);
        };
        for (const auto &extension :
             {u"aac"_s,  u"ai"_s,  u"avi"_s, u"bmp"_s, u"cdr"_s, u"css"_s,  u"csv"_s,
              u"dll"_s,  u"doc"_s, u"dwg"_s, u"eps"_s, u"exe"_s, u"flv"_s,  u"gif"_s,
              u"html"_s, u"iso"_s, u"jar"_s, u"jpg"_s, u"js"_s,  u"json"_s, u"mov"_s,
              u"mp4"_s,  u"mps"_s, u"pdf"_s, u"php"_s, u"ppt"_s, u"psd"_s,  u"sql"_s,
              u"svg"_s,  u"ttf"_s, u"txt"_s, u"wmv"_s, u"xls"_s, u"xml"_s,  u"zip"_s})
            own(extension);
        icons.insert(u"docx"_s, u"doc_extension_icon.svg"_s);
        icons.insert(u"htm"_s, u"html_extension_icon.svg"_s);
        icons.insert(u"jpeg"_s, u"jpg_extension_icon.svg"_s);
        icons.insert(u"pptx"_s, u"ppt_extension_icon.svg"_s);
        icons.insert(u"xlsx"_s, u"xls_extension_icon.svg"_s);
        return icons;
    }();
    return table;
}

} // namespace

QString FileExtensionIconUtil::iconFor(std::optional<QStringView> fileName)
{
    const QString fallback = kFileIconDirectory + u"default_extension_icon.svg"_s;
    if (!fileName || fileName->isEmpty())
        return fallback;
    const QString extension = UtilAttachmentExtension::pathExtension(*fileName);
    if (extension.isEmpty())
        return fallback;
    const auto found = iconByExtension().constFind(extension);
    return found == iconByExtension().constEnd() ? fallback : kFileIconDirectory + *found;
}

} // namespace tavrin
