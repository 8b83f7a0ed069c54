// The office back end: QuaZip reads the archives of Office Open XML files. A
// plug-in of its own, so that a start maps neither it nor what it pulls in.
#include "utils/office_documents/zip_backend.h"

#include <QBuffer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace tavrin {

namespace {

constexpr qint64 kZipReadChunk = 64 * 1024;

class QuaZipArchive final : public ZipArchive {
public:
    // The buffer reads from m_bytes and the zip reads from the buffer, so the three members must
    // stay declared in this order and the object must not be moved.
    explicit QuaZipArchive(QByteArray bytes)
        : m_bytes(std::move(bytes))
        , m_buffer(&m_bytes)
        , m_zip(&m_buffer)
    {
    }

    // Sets `error` only on failure.
    bool open(int &error)
    {
        if (m_zip.open(QuaZip::mdUnzip))
            return true;
        error = m_zip.getZipError();
        return false;
    }

    ZipMemberRead readMember(const QString &name,
                             const std::function<bool(QByteArrayView)> &sink) override
    {
        if (!m_zip.setCurrentFile(name, QuaZip::csSensitive))
            return ZipMemberRead::absent;
        QuaZipFile file(&m_zip);
        if (!file.open(QIODevice::ReadOnly))
            return ZipMemberRead::corrupt;
        // One fixed chunk serves the whole member, so memory here does not grow with the unpacked
        // size.
        QByteArray chunk(kZipReadChunk, Qt::Uninitialized);
        for (;;) {
            const qint64 n = file.read(chunk.data(), chunk.size());
            if (n < 0)
                return ZipMemberRead::corrupt;
            if (n == 0)
                break;
            // The sink gets data before the checksum is known, so a caller must discard what it
            // collected unless the result is complete.
            if (!sink(QByteArrayView(chunk.constData(), n)))
                return ZipMemberRead::stopped;
        }
        file.close();
        // Closing after the last byte is what compares the checksum, so the error must be read
        // after close.
        return file.getZipError() == UNZ_OK ? ZipMemberRead::complete : ZipMemberRead::corrupt;
    }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    QuaZip m_zip;
};

class QuaZipBackend final
    : public QObject
    , public ZipBackend {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tavrin.backend.office/1")
    Q_INTERFACES(tavrin::ZipBackend)
public:
    std::unique_ptr<ZipArchive> open(QByteArray bytes, int &error) const override
    {
        auto archive = std::make_unique<QuaZipArchive>(std::move(bytes));
        // On failure the archive is destroyed here and `error` already holds the library's code.
        if (!archive->open(error))
            return nullptr;
        return archive;
    }
};

} // namespace

} // namespace tavrin

#include "zip_backend_plugin.moc"
