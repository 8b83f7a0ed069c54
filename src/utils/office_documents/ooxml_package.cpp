/*
 * Opens an Office package from its bytes and hands out its parts as raw bytes, XML or relationship
 * maps. Opening tests size and signatures first, and only then loads the zip back end and gives it
 * the bytes. Part reads go through partAsBytes, which adds to one running total, so the caps hold
 * across a whole parse. Problems inside a parse are thrown as OoxmlError, while ooxmlFailure and
 * ooxmlFailureKind put a kind into a Failure and take it out again.
 */
#include "utils/office_documents/ooxml_package.h"

#include "core/backends/backend_loader.h"
#include "core/logging/dev_log.h"
#include "utils/office_documents/office_logging.h"
#include "utils/office_documents/zip_backend.h"

#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr std::array<unsigned char, 4> kCompoundFileSignature{0xD0, 0xCF, 0x11, 0xE0};
// A compound file's directory entries are 128 bytes and start on 128-byte
// boundaries of the file (sectors are 512 or 4096 bytes, after a header of
// one sector).
constexpr qsizetype kCompoundDirectoryEntry = 128;
// Offsets within one directory entry; the name itself starts at offset 0.
constexpr qsizetype kCompoundNameLengthOffset = 0x40;
constexpr qsizetype kCompoundObjectTypeOffset = 0x42;
constexpr char kCompoundStreamObject = 2;

bool ooxmlStartsWith(const QByteArray &bytes, const unsigned char *sig, qsizetype n)
{
    return bytes.size() >= n && std::memcmp(bytes.constData(), sig, size_t(n)) == 0;
}

// Whether the directory entry at `at` names a stream called `name`.
bool compoundEntryNames(const QByteArray &bytes, qsizetype at, QStringView name)
{
    // Reads up to offset 0x42 of the entry, so the caller must make sure that 128 bytes remain
    // from `at`.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData()) + at;
    const int length = p[kCompoundNameLengthOffset] | (p[kCompoundNameLengthOffset + 1] << 8);
    // The stored length counts bytes and includes the terminating zero unit: "EncryptionInfo" has
    // 14 characters, so (14 + 1) * 2 = 30 is expected.
    if (length != (name.size() + 1) * 2 ||
        char(p[kCompoundObjectTypeOffset]) != kCompoundStreamObject)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // Names are little-endian UTF-16, put together byte by byte so that neither alignment nor
        // the host's byte order matters.
        const char16_t c = char16_t(p[2 * i] | (p[2 * i + 1] << 8));
        if (c != name[i].unicode())
            return false;
    }
    return true;
}

} // namespace

OoxmlParseFailure::~OoxmlParseFailure() = default;

QString ooxmlFailureName(OoxmlFailure kind)
{
    // There is no default case, so a compiler can warn when a new kind lacks a name.
    switch (kind) {
    case OoxmlFailure::TooLarge: return u"tooLarge"_s;
    case OoxmlFailure::Encrypted: return u"encrypted"_s;
    case OoxmlFailure::LegacyFormat: return u"legacyFormat"_s;
    case OoxmlFailure::NotAZip: return u"notAZip"_s;
    case OoxmlFailure::MissingPart: return u"missingPart"_s;
    case OoxmlFailure::BackendMissing: return u"backendMissing"_s;
    }
    return QString();
}

Failure ooxmlFailure(OoxmlFailure kind)
{
    // TooLarge, for example, gives the message "OoxmlParseException(tooLarge)"; code should test
    // the attached cause, not this text.
    return Failure{u"OoxmlParseException("_s + ooxmlFailureName(kind) + u')',
                   std::make_shared<const OoxmlParseFailure>(kind)};
}

std::optional<OoxmlFailure> ooxmlFailureKind(const Failure &failure)
{
    if (const auto *cause = failure.as<OoxmlParseFailure>())
        return cause->kind;
    return std::nullopt;
}

OoxmlFailure classifyCompoundFile(const QByteArray &bytes)
{
    bool info = false;
    bool package = false;
    // Each 128-byte slot is tested as if it were a directory entry, without following the file's
    // sector chains. The two streams may come in either order, and a tail shorter than 128 bytes
    // is not looked at.
    for (qsizetype at = 0; at + kCompoundDirectoryEntry <= bytes.size();
         at += kCompoundDirectoryEntry) {
        info = info || compoundEntryNames(bytes, at, u"EncryptionInfo");
        package = package || compoundEntryNames(bytes, at, u"EncryptedPackage");
        if (info && package)
            return OoxmlFailure::Encrypted;
    }
    return OoxmlFailure::LegacyFormat;
}

OoxmlPackage::OoxmlPackage(std::unique_ptr<ZipArchive> zip, OoxmlLimits limits)
    : m_limits(limits)
    , m_zip(std::move(zip))
{
}

// Defined here because the header only forward-declares ZipArchive, and destroying the unique_ptr
// needs the complete type.
OoxmlPackage::~OoxmlPackage() = default;

std::unique_ptr<OoxmlPackage> OoxmlPackage::open(QByteArray bytes, OoxmlLimits limits)
{
    if (bytes.size() > limits.maxPackageBytes)
        throw OoxmlError{OoxmlFailure::TooLarge};
    // Comes before the zip test, since a compound file would otherwise be reported as NotAZip and
    // lose the distinction between encrypted and legacy.
    if (ooxmlStartsWith(bytes, kCompoundFileSignature.data(), 4))
        throw OoxmlError{classifyCompoundFile(bytes)};
    static constexpr unsigned char kZipSignature[2] = {0x50, 0x4B};
    if (!ooxmlStartsWith(bytes, kZipSignature, 2))
        throw OoxmlError{OoxmlFailure::NotAZip};
    auto backend = loadBackendAs<ZipBackend>(QString::fromLatin1(kZipBackendName));
    if (auto *problem = std::get_if<BackendProblem>(&backend)) {
        devWarn(lcOfficeDocuments(), u"OoxmlPackage", u"no zip reader: "_s + problem->detail);
        throw OoxmlError{OoxmlFailure::BackendMissing};
    }
    // Taken now because the bytes are moved into the back end before the log line needs their
    // size.
    const qsizetype size = bytes.size();
    int error = 0;
    std::unique_ptr<ZipArchive> zip =
        std::get<ZipBackend *>(backend)->open(std::move(bytes), error);
    if (!zip) {
        devWarn(lcOfficeDocuments(), u"OoxmlPackage",
                u"Zip decode failed for a %1-byte package (error %2)"_s.arg(size).arg(error));
        throw OoxmlError{OoxmlFailure::NotAZip};
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<OoxmlPackage>(new OoxmlPackage(std::move(zip), limits));
}

std::optional<QByteArray> OoxmlPackage::partAsBytes(const QString &name)
{
    // Inflated as a stream with a counter: the sizes the archive declares
    // are not trusted.
    QByteArray out;
    const ZipMemberRead read = m_zip->readMember(name, [&](QByteArrayView chunk) {
        // Counted before the test and never reset, so reading the same part twice counts twice
        // towards the total cap. The part cap is tested before appending: with 60 MiB held, a 5
        // MiB chunk would pass 64 MiB and stops the read.
        m_inflated += chunk.size();
        if (out.size() + chunk.size() > m_limits.maxPartBytes ||
            m_inflated > m_limits.maxTotalBytes)
            return false;
        out.append(chunk);
        return true;
    });
    switch (read) {
    case ZipMemberRead::complete: return out;
    case ZipMemberRead::absent: return std::nullopt;
    // Our callback returning false is what stops a read, hence a cap was hit.
    case ZipMemberRead::stopped: throw OoxmlError{OoxmlFailure::TooLarge};
    case ZipMemberRead::corrupt: break;
    }
    throw OoxmlError{OoxmlFailure::NotAZip};
}

std::optional<OoxmlXml> OoxmlPackage::partAsXml(const QString &name)
{
    std::optional<QByteArray> bytes = partAsBytes(name);
    if (!bytes)
        return std::nullopt;
    // An absent part gives none, but a part that exists and does not parse throws, so callers can
    // treat none as simply not there.
    std::optional<OoxmlXml> xml = OoxmlXml::parse(*bytes);
    if (!xml)
        throw OoxmlError{OoxmlFailure::NotAZip};
    return xml;
}

OoxmlXml OoxmlPackage::requireXml(const QString &name)
{
    std::optional<OoxmlXml> xml = partAsXml(name);
    if (!xml)
        throw OoxmlError{OoxmlFailure::MissingPart};
    return std::move(*xml);
}

QHash<QString, OoxmlRelationship> OoxmlPackage::relationships(const QString &partName)
{
    // The relationships of "xl/workbook.xml" are in "xl/_rels/workbook.xml.rels"; a part without a
    // folder uses "_rels/" at the top level.
    const qsizetype slash = partName.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : partName.left(slash);
    const QString file = partName.mid(slash + 1);
    const QString relsName = folder.isEmpty() ? u"_rels/"_s + file + u".rels"_s
                                              : folder + u"/_rels/"_s + file + u".rels"_s;
    QHash<QString, OoxmlRelationship> out;
    std::optional<OoxmlXml> xml = partAsXml(relsName);
    if (!xml)
        return out;
    const int relationship = xml->nameId(u"Relationship");
    for (int n : xml->descendants(xml->root(), relationship)) {
        const std::optional<QString> id = xml->plainAttribute(n, u"Id");
        const std::optional<QString> target = xml->plainAttribute(n, u"Target");
        if (!id || !target)
            continue;
        // A missing TargetMode compares unequal, so the target counts as internal.
        const bool external = xml->plainAttribute(n, u"TargetMode") == u"External"_s;
        QString resolved = *target;
        if (!external) {
            // A leading slash means the package root, and member names carry no such slash. Other
            // targets are relative to the source part's folder: "worksheets/sheet1.xml" seen from
            // "xl/workbook.xml" becomes "xl/worksheets/sheet1.xml".
            if (resolved.startsWith(u'/'))
                resolved.remove(0, 1);
            else if (!folder.isEmpty())
                resolved = folder + u'/' + resolved;
        }
        // When an Id occurs twice, the later relationship replaces the earlier one.
        out.insert(*id, OoxmlRelationship{resolved, external});
    }
    return out;
}

} // namespace tavrin
