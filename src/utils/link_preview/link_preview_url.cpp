#include "utils/link_preview/link_preview_url.h"

#include "utils/text/hex_digit.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <array>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// `\z` where the pattern means the end of the candidate (PCRE2's `$` would also
// stop before a final line feed). Whitespace is Unicode white space, as in
// ECMAScript, hence the Unicode properties option.
const QRegularExpression &previewUrlPattern()
{
    static const QRegularExpression pattern(uR"(https?://[^\s<>"]+)"_s,
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression &trailingPunctuationPattern()
{
    static const QRegularExpression pattern(uR"([.,;:!?)\]}>]+\z)"_s);
    return pattern;
}

// Private IPv4 by host prefix; `[0-9]` because ECMAScript's \d is ASCII-only.
const QRegularExpression &private172Pattern()
{
    static const QRegularExpression pattern(uR"(\A172\.([0-9]{1,3})\.)"_s);
    return pattern;
}

const std::array<QStringView, 8> kPreviewedPageExtensions{u"html", u"htm", u"xhtml", u"shtml",
                                                          u"php",  u"asp", u"aspx",  u"jsp"};

// One IPv4 part as the system resolver reads it: decimal, octal with a leading 0,
// or hexadecimal with 0x.
std::optional<quint64> parseIpv4Part(QStringView part)
{
    if (part.isEmpty())
        return std::nullopt;
    int base = 10;
    QStringView digits = part;
    if (part.size() > 1 && part[0] == u'0' && (part[1] == u'x' || part[1] == u'X')) {
        base = 16;
        digits = part.mid(2);
        if (digits.isEmpty())
            return quint64{0};
    } else if (part.size() > 1 && part[0] == u'0') {
        base = 8;
        digits = part.mid(1);
    }
    if (digits.size() > 12)
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        value = value * static_cast<quint64>(base) + static_cast<quint64>(digit);
    }
    return value;
}

// The 32-bit address of any IPv4 literal the resolver accepts: "a.b.c.d", "a.b.c"
// (c is 16 bits), "a.b" (b is 24 bits) or "a" (32 bits), each part in any base.
std::optional<quint32> parseIpv4Literal(QStringView host)
{
    const QList<QStringView> parts = host.split(u'.');
    if (parts.isEmpty() || parts.size() > 4)
        return std::nullopt;
    std::array<quint64, 4> values{};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const auto value = parseIpv4Part(parts[i]);
        if (!value)
            return std::nullopt;
        values[static_cast<size_t>(i)] = *value;
    }
    const auto count = static_cast<size_t>(parts.size());
    const quint64 lastLimit = quint64{1} << (8 * (5 - count));
    for (size_t i = 0; i + 1 < count; ++i) {
        if (values[i] > 0xFF)
            return std::nullopt;
    }
    if (values[count - 1] >= lastLimit)
        return std::nullopt;
    quint64 address = 0;
    for (size_t i = 0; i + 1 < count; ++i)
        address |= values[i] << (8 * (3 - i));
    address |= values[count - 1];
    return static_cast<quint32>(address);
}

// A block of addresses: the network and the length of its prefix in bits.
struct Ipv4Block {
    quint32 network;
    int prefixBits;
};

// Every IPv4 block that is not the public internet: this network, private,
// shared (carrier NAT), loopback, link-local, protocol assignments, the three
// documentation networks, the old 6to4 relays, benchmarking, multicast, and
// the reserved block up to the broadcast address.
constexpr std::array<Ipv4Block, 15> kNonPublicIpv4Blocks{{
    {0x00000000, 8},  // 0.0.0.0/8
    {0x0A000000, 8},  // 10.0.0.0/8
    {0x64400000, 10}, // 100.64.0.0/10
    {0x7F000000, 8},  // 127.0.0.0/8
    {0xA9FE0000, 16}, // 169.254.0.0/16
    {0xAC100000, 12}, // 172.16.0.0/12
    {0xC0000000, 24}, // 192.0.0.0/24
    {0xC0000200, 24}, // 192.0.2.0/24
    {0xC0586300, 24}, // 192.88.99.0/24
    {0xC0A80000, 16}, // 192.168.0.0/16
    {0xC6120000, 15}, // 198.18.0.0/15
    {0xC6336400, 24}, // 198.51.100.0/24
    {0xCB007100, 24}, // 203.0.113.0/24
    {0xE0000000, 4},  // 224.0.0.0/4
    {0xF0000000, 4},  // 240.0.0.0/4, 255.255.255.255 included
}};

bool isLocalOrPrivateIpv4(quint32 address)
{
    for (const Ipv4Block &block : kNonPublicIpv4Blocks) {
        const quint32 mask = ~quint32{0} << (32 - block.prefixBits);
        if ((address & mask) == block.network)
            return true;
    }
    return false;
}

quint32 ipv4At(const Q_IPV6ADDR &bytes, int offset)
{
    return (quint32{bytes[offset]} << 24) | (quint32{bytes[offset + 1]} << 16) |
           (quint32{bytes[offset + 2]} << 8) | quint32{bytes[offset + 3]};
}

// IPv6 blocks that never lead to a public web page.
struct Ipv6Block {
    const char *network;
    int prefixBits;
};

constexpr std::array<Ipv6Block, 12> kNonPublicIpv6Blocks{{
    {"64:ff9b:1::", 48}, // local-use translation
    {"100::", 64},       // discard-only
    {"2001::", 32},      // Teredo tunnels
    {"2001:2::", 48},    // benchmarking
    {"2001:10::", 28},   // ORCHID
    {"2001:20::", 28},   // ORCHID v2
    {"2001:db8::", 32},  // documentation
    {"3fff::", 20},      // documentation
    {"fc00::", 7},       // unique local
    {"fe80::", 10},      // link-local
    {"fec0::", 10},      // site-local
    {"ff00::", 8},       // multicast
}};

// Prefixes whose address carries an IPv4 address: it decides, wherever it sits.
struct EmbeddedIpv4 {
    const char *network;
    int prefixBits;
    int offset; // of the IPv4 address, in bytes
};

constexpr std::array<EmbeddedIpv4, 5> kIpv4CarryingBlocks{{
    {"::ffff:0:0", 96, 12},   // IPv4-mapped
    {"::ffff:0:0:0", 96, 12}, // IPv4-translated
    {"::", 96, 12},           // IPv4-compatible (also :: and ::1)
    {"64:ff9b::", 96, 12},    // NAT64
    {"2002::", 16, 2},        // 6to4
}};

bool isLocalOrPrivateIpv6(const QHostAddress &address)
{
    if (address.isLoopback() || address == QHostAddress(QHostAddress::AnyIPv6))
        return true;
    for (const Ipv6Block &block : kNonPublicIpv6Blocks) {
        if (address.isInSubnet(QHostAddress(QString::fromLatin1(block.network)), block.prefixBits))
            return true;
    }
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    for (const EmbeddedIpv4 &block : kIpv4CarryingBlocks) {
        if (address.isInSubnet(QHostAddress(QString::fromLatin1(block.network)), block.prefixBits))
            return isLocalOrPrivateIpv4(ipv4At(bytes, block.offset));
    }
    return false;
}

// Names that only resolve on this machine or the local network: "localhost"
// and everything under it, multicast DNS, home networks and private-use names.
bool isLocalName(QStringView name)
{
    static constexpr std::array<QStringView, 4> kLocalZones{u"localhost", u"local", u"home.arpa",
                                                            u"internal"};
    for (const QStringView zone : kLocalZones) {
        if (name == zone || (name.endsWith(zone) && name.size() > zone.size() &&
                             name[name.size() - zone.size() - 1] == u'.'))
            return true;
    }
    return false;
}

} // namespace

bool isLocalOrPrivateAddress(const QHostAddress &address)
{
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    if (isIpv4 && address.protocol() == QAbstractSocket::IPv4Protocol)
        return isLocalOrPrivateIpv4(ipv4);
    if (address.protocol() == QAbstractSocket::IPv6Protocol)
        return isLocalOrPrivateIpv6(address);
    return true;
}

bool isLocalOrPrivateHost(QStringView host)
{
    QStringView name = host;
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2);
    // A fully qualified name may end with the root's dot ("127.0.0.1.", "localhost."),
    // and resolvers accept more than one.
    while (name.endsWith(u'.'))
        name.chop(1);

    if (isLocalName(name))
        return true;
    // Prefix tests on the name as written: they also refuse names such as
    // 10.example.net, which the preview never needs.
    if (name.startsWith(u"10.") || name.startsWith(u"192.168.") || name.startsWith(u"169.254."))
        return true;
    const auto private172 = private172Pattern().match(name);
    if (private172.hasMatch()) {
        const int second = private172.capturedView(1).toInt();
        if (second >= 16 && second <= 31)
            return true;
    }

    // Every literal address, however spelt: decimal (2130706433), octal (0177.0.0.1),
    // hexadecimal (0x7f.1), shortened (127.1), and IPv6 including IPv4-mapped forms.
    if (const auto ipv4 = parseIpv4Literal(name))
        return isLocalOrPrivateIpv4(*ipv4);
    if (name.contains(u':')) {
        QString ipv6 = name.toString();
        const qsizetype zone = ipv6.indexOf(u'%');
        if (zone >= 0)
            ipv6.truncate(zone);
        QHostAddress address;
        if (address.setAddress(ipv6) && address.protocol() == QAbstractSocket::IPv6Protocol)
            return isLocalOrPrivateIpv6(address);
        // An IPv6-looking host that does not parse cannot be trusted to be public.
        return true;
    }
    return false;
}

bool isPreviewableUrl(QStringView address)
{
    const QUrl url(address.toString(), QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    if (isLocalOrPrivateHost(host) || host.startsWith(u"api."_s))
        return false;
    const QString path = url.path(QUrl::FullyEncoded).toLower();
    if (path.contains(u"/api/"_s))
        return false;
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype slash = path.lastIndexOf(u'/');
    if (dot < 0 || slash > dot)
        return true;
    const QStringView extension = QStringView(path).mid(dot + 1);
    for (const QStringView page : kPreviewedPageExtensions) {
        if (extension == page)
            return true;
    }
    return false;
}

std::optional<QString> extractPreviewableUrl(QStringView text)
{
    auto it = previewUrlPattern().globalMatch(text);
    while (it.hasNext()) {
        QString candidate = it.next().captured(0);
        const auto trailing = trailingPunctuationPattern().match(candidate);
        if (trailing.hasMatch())
            candidate.truncate(trailing.capturedStart());
        if (!candidate.isEmpty() && isPreviewableUrl(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace tavrin
