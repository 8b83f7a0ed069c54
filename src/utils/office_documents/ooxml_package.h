#pragma once

#include "core/types/failure.h"
#include "utils/office_documents/ooxml_xml.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace tavrin {

class ZipArchive;

/// Why an Office file cannot be previewed.
enum class OoxmlFailure : quint8 {
    /// Over the package cap, or an inflated part or the parse's inflated
    /// total over its cap (a zip bomb).
    TooLarge,
    /// A compound file holding an encrypted package (a password-protected
    /// file).
    Encrypted,
    /// Any other compound file: the older binary Office format.
    LegacyFormat,
    /// Not a zip, an undecodable zip, or a part read as XML that is not
    /// well-formed.
    NotAZip,
    /// A part the format requires is absent.
    MissingPart,
    /// This installation cannot read Office files: its office back end is
    /// absent or does not load.
    BackendMissing,
};

[[nodiscard]] QString ooxmlFailureName(OoxmlFailure kind);

/// The cause carried by the Failure of a parse, so the viewer can choose its
/// text by the kind.
class OoxmlParseFailure final : public FailureCause {
public:
    explicit OoxmlParseFailure(OoxmlFailure kind)
        : kind(kind)
    {
    }
    ~OoxmlParseFailure() override;

    OoxmlFailure kind;
};

/// A Failure of the given kind ("OoxmlParseException(<kind>)" as message).
[[nodiscard]] Failure ooxmlFailure(OoxmlFailure kind);
/// The kind a Failure carries, if it came from a parse.
[[nodiscard]] std::optional<OoxmlFailure> ooxmlFailureKind(const Failure &failure);

/// Thrown inside one parse and turned into a Failure at its edge.
struct OoxmlError {
    OoxmlFailure kind;
};

/// The caps of one parse.
struct OoxmlLimits {
    qint64 maxPackageBytes = 20 * 1024 * 1024;
    /// Each part is inflated as a stream and stops here.
    qint64 maxPartBytes = 64 * 1024 * 1024;
    /// Everything one parse inflates, all parts together.
    qint64 maxTotalBytes = 256 * 1024 * 1024;
};

struct OoxmlRelationship {
    /// The full part name for an internal target; as written for an external one.
    QString target;
    bool external = false;

    bool operator==(const OoxmlRelationship &) const = default;
};

/// An Office Open XML package opened from its bytes, for one parse. Member
/// lookup is by exact, case-sensitive name. Every read throws OoxmlError.
class OoxmlPackage final {
public:
    /// Checks the size, the compound-file and the zip signatures, then
    /// decodes the archive's directory through the office back end (loaded
    /// on the first package; BackendMissing without it).
    [[nodiscard]] static std::unique_ptr<OoxmlPackage> open(QByteArray bytes,
                                                            OoxmlLimits limits = {});
    ~OoxmlPackage();
    OoxmlPackage(const OoxmlPackage &) = delete;
    OoxmlPackage &operator=(const OoxmlPackage &) = delete;

    /// The inflated bytes of a member, none when absent.
    [[nodiscard]] std::optional<QByteArray> partAsBytes(const QString &name);
    [[nodiscard]] std::optional<OoxmlXml> partAsXml(const QString &name);
    /// Like partAsXml; an absent part is MissingPart.
    [[nodiscard]] OoxmlXml requireXml(const QString &name);
    /// Relationship id to relationship; empty without a relationships part.
    [[nodiscard]] QHash<QString, OoxmlRelationship> relationships(const QString &partName);

    /// Everything inflated so far by this package.
    [[nodiscard]] qint64 inflatedBytes() const { return m_inflated; }

private:
    OoxmlPackage(std::unique_ptr<ZipArchive> zip, OoxmlLimits limits);

    OoxmlLimits m_limits;
    std::unique_ptr<ZipArchive> m_zip;
    qint64 m_inflated = 0;
};

/// What a compound file (D0 CF 11 E0) holds: an encrypted package when it has
/// both the "EncryptionInfo" and the "EncryptedPackage" streams.
[[nodiscard]] OoxmlFailure classifyCompoundFile(const QByteArray &bytes);

} // namespace tavrin
