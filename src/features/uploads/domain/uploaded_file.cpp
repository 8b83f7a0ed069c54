/*
 * Holds the fixed tables and text rules of the upload domain: names for the enums, the accepted
 * extensions, and the content type and kind of known extensions. uploadExtensionOf gives an
 * extension lower-cased and without the dot, the form in which the tables are written. The three
 * extension tables are independent, so an extension added to one is not known to the others. An
 * UploadedFile is updated by copying, through copyWith.
 */
#include "features/uploads/domain/uploaded_file.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace tavrin {

QString fileUploadTypeWire(FileUploadType type)
{
    // Without a default label a compiler can warn when a new enumerator has no case here. The
    // texts are a contract with the service, so an enumerator may be renamed but its text must
    // stay.
    switch (type) {
    case FileUploadType::conversation: return u"conversation"_s;
    case FileUploadType::conversationProfile: return u"conversation_profile"_s;
    case FileUploadType::report: return u"report"_s;
    case FileUploadType::task: return u"task"_s;
    case FileUploadType::workRequest: return u"work_request"_s;
    case FileUploadType::coreMemory: return u"core_memory"_s;
    case FileUploadType::coreKnowledge: return u"core_knowledge"_s;
    case FileUploadType::llmAsk: return u"llm_ask"_s;
    case FileUploadType::llmAskImage: return u"llm_ask_image"_s;
    case FileUploadType::userProfile: return u"user_profile"_s;
    case FileUploadType::memberProfile: return u"member_profile"_s;
    case FileUploadType::companyProfile: return u"company_profile"_s;
    case FileUploadType::contactBusinessCard: return u"contact_business_card"_s;
    case FileUploadType::botBehaviorProfile: return u"bot_behavior_profile"_s;
    case FileUploadType::userSignature: return u"user_signature"_s;
    }
    // Reached only when the value is outside the enumerators, for example after a cast from a
    // stray number; it also gives every path a return value.
    return u"conversation"_s;
}

QString fileTypeName(FileType type)
{
    switch (type) {
    case FileType::Image: return u"image"_s;
    case FileType::Document: return u"document"_s;
    case FileType::Audio: return u"audio"_s;
    case FileType::Video: return u"video"_s;
    case FileType::Other: return u"other"_s;
    }
    return u"other"_s;
}

QString uploadStatusName(UploadStatus status)
{
    switch (status) {
    case UploadStatus::Pending: return u"pending"_s;
    case UploadStatus::Uploading: return u"uploading"_s;
    case UploadStatus::Completed: return u"completed"_s;
    case UploadStatus::Failed: return u"failed"_s;
    }
    // An out-of-range value reads as pending, the state a new UploadedFile starts in.
    return u"pending"_s;
}

const QStringList &allowedUploadExtensions()
{
    // Built once on first use and returned by reference, so callers share one list that lives
    // until the program ends.
    static const QStringList extensions{
        u"pdf"_s,   u"xls"_s,  u"xlsx"_s, u"doc"_s,  u"docx"_s,  u"psd"_s,  u"ai"_s,   u"jpg"_s,
        u"jpeg"_s,  u"png"_s,  u"gif"_s,  u"webp"_s, u"bmp"_s,   u"m4a"_s,  u"dmg"_s,  u"apk"_s,
        u"aab"_s,   u"msix"_s, u"zip"_s,  u"rar"_s,  u"7z"_s,    u"txt"_s,  u"csv"_s,  u"json"_s,
        u"xml"_s,   u"ppt"_s,  u"pptx"_s, u"mp4"_s,  u"mov"_s,   u"avi"_s,  u"mkv"_s,  u"mp3"_s,
        u"wav"_s,   u"flac"_s, u"svg"_s,  u"eps"_s,  u"indd"_s,  u"raw"_s,  u"heic"_s, u"tiff"_s,
        u"ico"_s,   u"ps"_s,   u"cdr"_s,  u"dwg"_s,  u"dxf"_s,   u"fbx"_s,  u"obj"_s,  u"stl"_s,
        u"blend"_s, u"3ds"_s,  u"html"_s, u"css"_s,  u"js"_s,    u"dart"_s, u"py"_s,   u"java"_s,
        u"cpp"_s,   u"cs"_s,   u"go"_s,   u"rb"_s,   u"swift"_s, u"kt"_s,   u"rs"_s,   u"sql"_s,
        u"md"_s,    u"yml"_s,  u"yaml"_s, u"ini"_s,  u"log"_s,   u"sh"_s,   u"bat"_s,  u"ps1"_s,
        u"cmd"_s,   u"vbs"_s,  u"wsf"_s};
    return extensions;
}

QString uploadExtensionOf(const QString &nameOrPath)
{
    // Both separators count on every platform. For "C:\docs\Report.PDF" the two searches give -1
    // and 7, so the segment starts at 8; with no separator both give -1 and the segment starts at
    // 0.
    const qsizetype slash = std::max(nameOrPath.lastIndexOf(u'/'), nameOrPath.lastIndexOf(u'\\'));
    const QStringView segment = QStringView(nameOrPath).mid(slash + 1);
    const qsizetype dot = segment.lastIndexOf(u'.');
    // -1 means no dot and 0 a leading one, and neither leaves an extension. "Report.PDF" has its
    // dot at 6 and gives "pdf", "a.tar.gz" gives "gz", and "notes." passes this check but still
    // gives an empty text.
    if (dot <= 0)
        return QString();
    return segment.mid(dot + 1).toString().toLower();
}

UploadedFile UploadedFile::copyWith(const UploadedFileChanges &changes) const
{
    UploadedFile next = *this;
    // The whole optional is copied here, while status and progress are plain fields and need the
    // value taken out. An empty string counts as given: an errorMessage of "" replaces the old
    // text but leaves the field set.
    if (changes.fileSize)
        next.fileSize = changes.fileSize;
    if (changes.mimeType)
        next.mimeType = changes.mimeType;
    if (changes.uploadStatus)
        next.uploadStatus = *changes.uploadStatus;
    if (changes.uploadProgress)
        next.uploadProgress = *changes.uploadProgress;
    if (changes.uploadUrl)
        next.uploadUrl = changes.uploadUrl;
    if (changes.thumbnailUrl)
        next.thumbnailUrl = changes.thumbnailUrl;
    if (changes.errorMessage)
        next.errorMessage = changes.errorMessage;
    // Replaces the whole object; keys of the old metadata are not merged in.
    if (changes.metadata)
        next.metadata = changes.metadata;
    return next;
}

QString UploadedFile::getMimeTypeFromExtension(const QString &extension)
{
    // Covers fewer extensions than allowedUploadExtensions: "bmp" and "m4a" may be uploaded but
    // get the generic type.
    static const QHash<QString, QString> types{
        {u"jpg"_s, u"image/jpeg"_s},
        {u"jpeg"_s, u"image/jpeg"_s},
        {u"png"_s, u"image/png"_s},
        {u"gif"_s, u"image/gif"_s},
        {u"webp"_s, u"image/webp"_s},
        {u"pdf"_s, u"application/pdf"_s},
        {u"doc"_s, u"application/msword"_s},
        {u"docx"_s, u"application/vnd.openxmlformats-officedocument.wordprocessingml.document"_s},
        {u"xls"_s, u"application/vnd.ms-excel"_s},
        {u"xlsx"_s, u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"_s},
        {u"ppt"_s, u"application/vnd.ms-powerpoint"_s},
        {u"pptx"_s, u"application/vnd.openxmlformats-officedocument.presentationml.presentation"_s},
        {u"txt"_s, u"text/plain"_s},
        {u"mp3"_s, u"audio/mpeg"_s},
        {u"wav"_s, u"audio/wav"_s},
        {u"mp4"_s, u"video/mp4"_s},
        {u"mov"_s, u"video/quicktime"_s},
    };
    // Case is folded but a dot is not removed, so "PDF" finds application/pdf while ".pdf" falls
    // back to the generic type.
    return types.value(extension.toLower(), u"application/octet-stream"_s);
}

FileType UploadedFile::getFileTypeFromExtension(const QString &extension)
{
    // Only classifies; a listing here does not make an extension acceptable for upload. "rtf" and
    // "aac" have a kind but are absent from allowedUploadExtensions, while "svg" is allowed and
    // comes out as Other.
    static const QHash<QString, FileType> kinds{
        {u"jpg"_s, FileType::Image},     {u"jpeg"_s, FileType::Image},
        {u"png"_s, FileType::Image},     {u"gif"_s, FileType::Image},
        {u"webp"_s, FileType::Image},    {u"bmp"_s, FileType::Image},
        {u"pdf"_s, FileType::Document},  {u"doc"_s, FileType::Document},
        {u"docx"_s, FileType::Document}, {u"xls"_s, FileType::Document},
        {u"xlsx"_s, FileType::Document}, {u"ppt"_s, FileType::Document},
        {u"pptx"_s, FileType::Document}, {u"txt"_s, FileType::Document},
        {u"rtf"_s, FileType::Document},  {u"mp3"_s, FileType::Audio},
        {u"wav"_s, FileType::Audio},     {u"aac"_s, FileType::Audio},
        {u"m4a"_s, FileType::Audio},     {u"mp4"_s, FileType::Video},
        {u"mov"_s, FileType::Video},     {u"avi"_s, FileType::Video},
        {u"mkv"_s, FileType::Video},
    };
    return kinds.value(extension.toLower(), FileType::Other);
}

} // namespace tavrin
