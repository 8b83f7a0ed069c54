/*
 * Maps a file name to the asset path of an icon through a fixed table keyed by extension. The name
 * goes through UtilAttachmentExtension::pathExtension, whose lower-case result is looked up as it
 * is, so case in the name does not matter. A name that leads to no entry gets the default icon.
 */
#include "utils/icons/file_extension_icon_util.h"

#include "utils/files/util_attachment_extension.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Shared answer of the three exits without a match: no name, no extension, and an extension the
// table lacks.
const QString kDefaultFileIcon = u"assets/svgs/default_extension_icon.svg"_s;

// Full asset names, so that the bundle check reads every one of them here.
const QHash<QString, QString> &iconByExtension()
{
    // Built on the first call and reused by later ones. Keys must be lower case and without a dot,
    // or a lookup cannot reach them. Related formats share a picture: "docx" uses the "doc" icon,
    // "htm" the "html" one, "jpeg" the "jpg" one.
    static const QHash<QString, QString> table{
        {u"aac"_s, u"assets/svgs/aac_extension_icon.svg"_s},
        {u"ai"_s, u"assets/svgs/ai_extension_icon.svg"_s},
        {u"avi"_s, u"assets/svgs/avi_extension_icon.svg"_s},
        {u"bmp"_s, u"assets/svgs/bmp_extension_icon.svg"_s},
        {u"cdr"_s, u"assets/svgs/cdr_extension_icon.svg"_s},
        {u"css"_s, u"assets/svgs/css_extension_icon.svg"_s},
        {u"csv"_s, u"assets/svgs/csv_extension_icon.svg"_s},
        {u"dll"_s, u"assets/svgs/dll_extension_icon.svg"_s},
        {u"doc"_s, u"assets/svgs/doc_extension_icon.svg"_s},
        {u"docx"_s, u"assets/svgs/doc_extension_icon.svg"_s},
        {u"dwg"_s, u"assets/svgs/dwg_extension_icon.svg"_s},
        {u"eps"_s, u"assets/svgs/eps_extension_icon.svg"_s},
        {u"exe"_s, u"assets/svgs/exe_extension_icon.svg"_s},
        {u"flv"_s, u"assets/svgs/flv_extension_icon.svg"_s},
        {u"gif"_s, u"assets/svgs/gif_extension_icon.svg"_s},
        {u"htm"_s, u"assets/svgs/html_extension_icon.svg"_s},
        {u"html"_s, u"assets/svgs/html_extension_icon.svg"_s},
        {u"iso"_s, u"assets/svgs/iso_extension_icon.svg"_s},
        {u"jar"_s, u"assets/svgs/jar_extension_icon.svg"_s},
        {u"jpeg"_s, u"assets/svgs/jpg_extension_icon.svg"_s},
        {u"jpg"_s, u"assets/svgs/jpg_extension_icon.svg"_s},
        {u"js"_s, u"assets/svgs/js_extension_icon.svg"_s},
        {u"json"_s, u"assets/svgs/json_extension_icon.svg"_s},
        {u"mov"_s, u"assets/svgs/mov_extension_icon.svg"_s},
        {u"mp4"_s, u"assets/svgs/mp4_extension_icon.svg"_s},
        {u"mps"_s, u"assets/svgs/mps_extension_icon.svg"_s},
        {u"pdf"_s, u"assets/svgs/pdf_extension_icon.svg"_s},
        {u"php"_s, u"assets/svgs/php_extension_icon.svg"_s},
        {u"ppt"_s, u"assets/svgs/ppt_extension_icon.svg"_s},
        {u"pptx"_s, u"assets/svgs/ppt_extension_icon.svg"_s},
        {u"psd"_s, u"assets/svgs/psd_extension_icon.svg"_s},
        {u"sql"_s, u"assets/svgs/sql_extension_icon.svg"_s},
        {u"svg"_s, u"assets/svgs/svg_extension_icon.svg"_s},
        {u"ttf"_s, u"assets/svgs/ttf_extension_icon.svg"_s},
        {u"txt"_s, u"assets/svgs/txt_extension_icon.svg"_s},
        {u"wmv"_s, u"assets/svgs/wmv_extension_icon.svg"_s},
        {u"xls"_s, u"assets/svgs/xls_extension_icon.svg"_s},
        {u"xlsx"_s, u"assets/svgs/xls_extension_icon.svg"_s},
        {u"xml"_s, u"assets/svgs/xml_extension_icon.svg"_s},
        {u"zip"_s, u"assets/svgs/zip_extension_icon.svg"_s},
    };
    return table;
}

} // namespace

QString FileExtensionIconUtil::iconFor(std::optional<QStringView> fileName)
{
    const QString &fallback = kDefaultFileIcon;
    // An absent name and an empty one are treated alike, and the optional is dereferenced only
    // after this test.
    if (!fileName || fileName->isEmpty())
        return fallback;
    const QString extension = UtilAttachmentExtension::pathExtension(*fileName);
    // Names such as "README", ".bashrc" or "notes." end here.
    if (extension.isEmpty())
        return fallback;
    // "Report.DOCX" arrives as "docx" and finds the doc icon; "a.tar.gz" arrives as "gz", which
    // has no entry, and gets the default.
    const auto found = iconByExtension().constFind(extension);
    return found == iconByExtension().constEnd() ? fallback : *found;
}

} // namespace tavrin
