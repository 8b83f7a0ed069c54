/*
 * Moves images between the system clipboard and memory. Reading tries copied files first, then raw
 * image data, settles the format from the file name or the leading bytes, and passes both to
 * normalizeToUploadable, which lets some formats through and has transcodeToPng convert the rest
 * on a worker thread. Writing goes the other way and offers the image both as its original bytes
 * and decoded. The clipboard pointer is the only state, and it is used on the calling thread, not
 * on the worker.
 */
#include "utils/files/clipboard_image_util.h"

#include "core/logging/dev_log.h"
#include "utils/logging.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <array>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kClipboardComponent = u"ClipboardImageUtil";

// Wider than isUploadableAsIs: webp and bmp files are taken too and converted later. The
// comparison is exact, so the extension must already be lower case.
bool isTakenClipboardExtension(QStringView extension)
{
    constexpr std::array<QStringView, 6> kTaken{u"png", u"jpg", u"jpeg", u"gif", u"webp", u"bmp"};
    return std::find(kTaken.begin(), kTaken.end(), extension) != kTaken.end();
}

bool isUploadableAsIs(QStringView extension)
{
    return extension == u"png" || extension == u"jpg" || extension == u"jpeg" ||
           extension == u"gif";
}

// The text after the last "." in lower case; empty without a dot or with a final dot.
QString extensionAfterLastDot(QStringView path)
{
    // The search covers the whole path, so "/tmp/a.b/photo" gives "b/photo", which matches no
    // taken extension and is skipped.
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0 || dot == path.size() - 1)
        return QString();
    return path.mid(dot + 1).toString().toLower();
}

QString jpegAsJpg(QString extension)
{
    return extension == u"jpeg"_s ? u"jpg"_s : std::move(extension);
}

// Raw image bytes from the clipboard: a known image type as sent, else the
// decoded image as PNG.
QByteArray rawClipboardImage(const QMimeData &mime)
{
    for (const auto &format :
         {u"image/png"_s, u"image/jpeg"_s, u"image/gif"_s, u"image/webp"_s, u"image/bmp"_s}) {
        if (mime.hasFormat(format)) {
            const QByteArray data = mime.data(format);
            // A format can be announced and still deliver no bytes; the search then goes on to the
            // next one.
            if (!data.isEmpty())
                return data;
        }
    }
    if (mime.hasImage()) {
        const QImage image = qvariant_cast<QImage>(mime.imageData());
        QByteArray png;
        QBuffer buffer(&png);
        // The null check covers image data that does not convert to a QImage.
        if (!image.isNull() && buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"))
            return png;
    }
    return QByteArray();
}

} // namespace

ClipboardImageUtil::ClipboardImageUtil(QClipboard *clipboard)
    : m_clipboard(clipboard ? clipboard : QGuiApplication::clipboard())
{
}

// For "PNG" at 1700000000000 ms the names are "image_1700000000000.png" and "image.png".
PastedImageNaming ClipboardImageUtil::buildPastedImageNaming(QStringView extension, Instant now)
{
    const QString lower = extension.toString().toLower();
    return PastedImageNaming{u"image_"_s + QString::number(now.millis()) + u'.' + lower,
                             u"image."_s + lower};
}

QString ClipboardImageUtil::detectImageExtension(const QByteArray &bytes)
{
    if (bytes.size() < 4)
        return u"png"_s;
    if (bytes.startsWith("\x89PNG"))
        return u"png"_s;
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return u"jpg"_s;
    if (bytes.startsWith("GIF8"))
        return u"gif"_s;
    // RIFF is a container that WAV files use too, so the "WEBP" tag after the four length bytes
    // decides. The size check keeps that tag within the data.
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return u"webp"_s;
    if (bytes.startsWith("BM"))
        return u"bmp"_s;
    return u"png"_s;
}

std::optional<QByteArray> ClipboardImageUtil::transcodeToPng(QByteArray bytes)
{
    // The buffer points at the by-value parameter, so the worker reads its own bytes. The reader
    // opens the buffer itself and decodes a single image, so an animation is reduced to one frame.
    QBuffer input(&bytes);
    QImageReader reader(&input);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer output(&png);
    if (!output.open(QIODevice::WriteOnly) || !image.save(&output, "PNG"))
        return std::nullopt;
    return png;
}

QCoro::Task<Result<PastedImage>> ClipboardImageUtil::normalizeToUploadable(QByteArray bytes,
                                                                           QString extension)
{
    // The extension alone decides here and must be lower case; the bytes are not examined. "jpeg"
    // passes and leaves as "jpg".
    if (isUploadableAsIs(extension))
        co_return Result<PastedImage>::success(
            PastedImage{std::move(bytes), jpegAsJpg(std::move(extension))});
    // Decoding and encoding a large image takes time, so it runs off the calling thread while this
    // coroutine is suspended.
    const std::optional<QByteArray> png =
        co_await QtConcurrent::run(&ClipboardImageUtil::transcodeToPng, std::move(bytes));
    if (!png || png->isEmpty()) {
        devWarn(lcClipboardImageUtil(), kClipboardComponent,
                u"Failed to transcode clipboard image ("_s + extension + u") to PNG"_s);
        co_return Failure{u"Unsupported clipboard image format"_s, {}};
    }
    co_return Result<PastedImage>::success(PastedImage{*png, u"png"_s});
}

QCoro::Task<Result<std::optional<PastedImage>>> ClipboardImageUtil::readImage() const
{
    using Answer = Result<std::optional<PastedImage>>;
    const QMimeData *mime = m_clipboard->mimeData();
    if (!mime)
        co_return Answer::success(std::nullopt);

    // Read everything needed before the first suspension: the clipboard may change.
    QByteArray fileBytes;
    QString fileExtension;
    // The first usable file wins. Remote links, other extensions, missing files and empty files
    // are passed over, and if none is left the raw image data gets its turn.
    for (const QUrl &url : mime->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        const QString extension = extensionAfterLastDot(path);
        if (!isTakenClipboardExtension(extension) || !QFileInfo::exists(path))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            devWarn(lcClipboardImageUtil(), kClipboardComponent,
                    u"Failed to read image from clipboard"_s);
            // A matching file that exists but cannot be opened ends the read with a failure,
            // rather than falling back to the raw data.
            co_return Failure{u"Failed to read clipboard: "_s + file.errorString(), {}};
        }
        QByteArray bytes = file.readAll();
        if (bytes.isEmpty())
            continue;
        fileBytes = std::move(bytes);
        fileExtension = jpegAsJpg(extension);
        break;
    }
    if (fileBytes.isEmpty()) {
        fileBytes = rawClipboardImage(*mime);
        if (fileBytes.isEmpty())
            co_return Answer::success(std::nullopt);
        // Raw data has no file name, so the format comes from its leading bytes.
        fileExtension = detectImageExtension(fileBytes);
    }
    // From this suspension on, `mime` must not be used: the clipboard owns it and may replace it.
    const Result<PastedImage> normalized =
        co_await normalizeToUploadable(std::move(fileBytes), std::move(fileExtension));
    if (const Failure *failure = normalized.failure())
        co_return *failure;
    co_return Answer::success(*normalized.data());
}

QCoro::Task<VoidResult> ClipboardImageUtil::writeImage(QByteArray bytes) const
{
    QImage image;
    // Decoding comes before any change, so data that is not an image leaves the clipboard as it
    // was.
    if (!image.loadFromData(bytes)) {
        devWarn(lcClipboardImageUtil(), kClipboardComponent,
                u"Failed to write image to clipboard"_s);
        co_return Failure{u"Failed to copy image: the data is not an image"_s, {}};
    }
    auto mime = std::make_unique<QMimeData>();
    const QString extension = detectImageExtension(bytes);
    // The MIME name for jpg is "image/jpeg", which is also what rawClipboardImage asks for. The
    // original bytes are offered next to the decoded image, so a program that knows the format
    // gets them without re-encoding.
    mime->setData(extension == u"jpg"_s ? u"image/jpeg"_s : u"image/"_s + extension, bytes);
    mime->setImageData(image);
    m_clipboard->setMimeData(mime.release()); // the clipboard takes ownership
    co_return VoidResult::success();
}

} // namespace tavrin
