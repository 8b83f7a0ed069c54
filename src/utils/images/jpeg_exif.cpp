/*
 * Carries Exif metadata from one JPEG to another while leaving out the orientation entry.
 * exifWithoutOrientation walks the source's segments, copies the first Exif payload and edits that
 * copy through a TiffView; insertExif wraps such a payload in a new segment near the front of the
 * target. The payload passed between them starts with the six-byte Exif header and has no marker
 * or length.
 */
#include "utils/images/jpeg_exif.h"

#include <QtEndian>

#include <cstring>

namespace tavrin {

namespace {

constexpr quint16 kOrientationTag = 0x0112;
constexpr int kIfdEntrySize = 12;
// The size is given since the text holds zero bytes, at which a plain C string would end.
const QByteArray kExifHeader("Exif\0\0", 6);

// Reads 16/32-bit values in the byte order the TIFF header names.
class TiffView final {
public:
    TiffView(char *data, qsizetype size, bool littleEndian)
        : m_data(data)
        , m_size(size)
        , m_little(littleEndian)
    {
    }

    // The accessors below do no bounds checks of their own, so a range must be established before
    // they are used. Offsets count from the TIFF header.
    bool has(qsizetype offset, qsizetype length) const
    {
        return offset >= 0 && length >= 0 && offset + length <= m_size;
    }

    quint16 u16(qsizetype offset) const
    {
        return m_little ? qFromLittleEndian<quint16>(m_data + offset)
                        : qFromBigEndian<quint16>(m_data + offset);
    }
    quint32 u32(qsizetype offset) const
    {
        return m_little ? qFromLittleEndian<quint32>(m_data + offset)
                        : qFromBigEndian<quint32>(m_data + offset);
    }
    void setU16(qsizetype offset, quint16 value)
    {
        if (m_little)
            qToLittleEndian(value, m_data + offset);
        else
            qToBigEndian(value, m_data + offset);
    }

private:
    char *m_data;
    qsizetype m_size;
    bool m_little;
};

} // namespace

std::optional<QByteArray> exifWithoutOrientation(const QByteArray &jpeg)
{
    if (!jpeg.startsWith("\xFF\xD8"))
        return std::nullopt;
    // Walk the segments before the image data for APP1 "Exif".
    qsizetype pos = 2;
    while (pos + 4 <= jpeg.size() && static_cast<quint8>(jpeg[pos]) == 0xFF) {
        const auto marker = static_cast<quint8>(jpeg[pos + 1]);
        if (marker == 0xDA || marker == 0xD9)
            break;
        // The stored length counts its own two bytes but not the marker: 16 means 14 payload bytes
        // and a next segment 18 bytes further.
        const qsizetype length = qFromBigEndian<quint16>(jpeg.constData() + pos + 2);
        if (length < 2 || pos + 2 + length > jpeg.size())
            return std::nullopt;
        const QByteArray payload = jpeg.mid(pos + 4, length - 2);
        if (marker == 0xE1 && payload.startsWith(kExifHeader)) {
            QByteArray exif = payload;
            // data() detaches the copy, so the edits below leave `jpeg` untouched.
            char *tiff = exif.data() + kExifHeader.size();
            const qsizetype tiffSize = exif.size() - kExifHeader.size();
            if (tiffSize < 8 || !(exif.mid(6, 2) == "II" || exif.mid(6, 2) == "MM"))
                return std::nullopt;
            TiffView view(tiff, tiffSize, exif.mid(6, 2) == "II");
            const qsizetype ifd = view.u32(4);
            if (!view.has(ifd, 2))
                return std::nullopt;
            const int count = view.u16(ifd);
            const qsizetype entries = ifd + 2;
            // The extra 4 bytes are the next-directory offset after the entries; it is moved too,
            // so it has to lie inside the payload.
            if (!view.has(entries, qsizetype{count} * kIfdEntrySize + 4))
                return std::nullopt;
            for (int i = 0; i < count; ++i) {
                const qsizetype entry = entries + qsizetype{i} * kIfdEntrySize;
                if (view.u16(entry) != kOrientationTag)
                    continue;
                // Shift the later entries and the next-directory offset up; the
                // freed 12 bytes stay as unused padding, so no other offset moves.
                const qsizetype tailStart = entry + kIfdEntrySize;
                const qsizetype tailEnd = entries + qsizetype{count} * kIfdEntrySize + 4;
                // With a directory at 8 and 3 entries, dropping the second moves bytes 34 to 49
                // down to 22 and clears 38 to 49; the next-directory offset lands at 34, right
                // after the 2 entries left.
                std::memmove(tiff + entry, tiff + tailStart,
                             static_cast<size_t>(tailEnd - tailStart));
                std::memset(tiff + tailEnd - kIfdEntrySize, 0, kIfdEntrySize);
                view.setU16(ifd, static_cast<quint16>(count - 1));
                break;
            }
            return exif;
        }
        pos += 2 + length;
    }
    return std::nullopt;
}

QByteArray insertExif(const QByteArray &jpeg, const QByteArray &exif)
{
    // The length field has 16 bits and counts itself, so 65533 payload bytes are the most that
    // fit; with more, the JPEG comes back unchanged.
    if (!jpeg.startsWith("\xFF\xD8") || exif.size() + 2 > 0xFFFF)
        return jpeg;
    qsizetype insertAt = 2;
    // A leading APP0 segment stays first: with a length of 16 the insertion point is 4 + 16 = 20.
    if (jpeg.size() >= 6 && static_cast<quint8>(jpeg[2]) == 0xFF &&
        static_cast<quint8>(jpeg[3]) == 0xE0)
        insertAt = 4 + qFromBigEndian<quint16>(jpeg.constData() + 4);
    QByteArray segment("\xFF\xE1", 2);
    char length[2];
    qToBigEndian(static_cast<quint16>(exif.size() + 2), length);
    segment.append(length, 2);
    segment.append(exif);
    QByteArray out = jpeg;
    out.insert(insertAt, segment);
    return out;
}

} // namespace tavrin
