/*
 * Pins down which web addresses may get a link preview, at three levels: finding an address in
 * running text, judging one address, and judging one host. Each level has a table whose rows run
 * as separate tests. A last table sends full addresses through the two upper levels and expects
 * them to agree. Many host rows come in pairs, one just inside a refused range and one just
 * outside it, so a boundary that moves by one step makes a row fail.
 */
#include "utils/link_preview/link_preview_url.h"

#include "support/case_name.h"
#include "utils/utils_test_printers.h"

#include <gtest/gtest.h>

#include <QString>

#include <optional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

struct ExtractCase {
    const char *name;
    QString text;
    // The address exactly as the text spells it, capitals included. No value means that the text
    // holds no address fit for a preview.
    std::optional<QString> expected;
};

class ExtractPreviewableUrl : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractPreviewableUrl, MatchesExpected)
{
    EXPECT_EQ(extractPreviewableUrl(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ExtractPreviewableUrl,
    ::testing::Values(
        ExtractCase{"empty", u""_s, std::nullopt},
        ExtractCase{"no_address", u"see www.example.com or ftp://example.com"_s, std::nullopt},
        ExtractCase{"sentence_full_stop", u"Read https://example.com/news."_s,
                    u"https://example.com/news"_s},
        ExtractCase{"in_parentheses", u"(see https://example.com/a)"_s, u"https://example.com/a"_s},
        ExtractCase{"punctuation_run", u"(see https://example.com/a))."_s,
                    u"https://example.com/a"_s},
        ExtractCase{"stops_at_angle_and_quote", u"<https://example.com/x> \"https://b.org\""_s,
                    u"https://example.com/x"_s},
        ExtractCase{"capital_scheme", u"HTTPS://Example.com/page"_s, u"HTTPS://Example.com/page"_s},
        ExtractCase{"private_first_public_second",
                    u"http://192.168.1.4/admin then https://example.org/post"_s,
                    u"https://example.org/post"_s},
        ExtractCase{"all_refused", u"http://localhost:8080 https://example.com/file.zip"_s,
                    std::nullopt},
        ExtractCase{"only_punctuation_after_scheme", u"http://..."_s, std::nullopt},
        ExtractCase{"line_feed_ends_address", u"https://example.com/a\nnext"_s,
                    u"https://example.com/a"_s}),
    tavrin::test::CaseName{});

// Shared by the table of paths and the table of private address spellings further down.
struct AddressCase {
    const char *name;
    QString address;
    bool previewable;
};

class IsPreviewableUrl : public ::testing::TestWithParam<AddressCase> {};

TEST_P(IsPreviewableUrl, MatchesExpected)
{
    // The address is added to the failure message, since the two booleans alone would not show
    // what was judged.
    EXPECT_EQ(isPreviewableUrl(GetParam().address), GetParam().previewable)
        << GetParam().address.toStdString();
}

// The word api counts as the first label of the host or as a whole path segment: /v1/api/users is
// refused, but /apis is allowed. The file extension comes from the last path segment, without the
// query and regardless of case, so .PHP and .html pass as pages while .pdf is refused. The dot in
// /1.2/docs belongs to an earlier segment and does not make the address a file link.
INSTANTIATE_TEST_SUITE_P(
    Paths, IsPreviewableUrl,
    ::testing::Values(
        AddressCase{"public_page", u"https://example.com/articles/1"_s, true},
        AddressCase{"api_host", u"https://api.example.com/page"_s, false},
        AddressCase{"api_path", u"https://example.com/v1/api/users"_s, false},
        AddressCase{"apis_segment", u"https://example.com/apis"_s, true},
        AddressCase{"file_link", u"https://example.com/docs/report.pdf"_s, false},
        AddressCase{"page_extension_any_case", u"https://example.com/index.PHP"_s, true},
        AddressCase{"html_page", u"https://example.com/a/b.html?x=1"_s, true},
        AddressCase{"dot_in_earlier_segment", u"https://example.com/1.2/docs"_s, true},
        AddressCase{"no_host", u"https:///path"_s, false}),
    tavrin::test::CaseName{});

struct HostCase {
    const char *name;
    // A bare host without scheme or port. IPv6 may come with or without its square brackets.
    QString host;
    // True means no preview, the opposite sense to the previewable field of AddressCase.
    bool refused;
};

// Names are matched by whole labels from the right, after any root dots are dropped:
// "a.b.localhost." and "localhost.." are refused, while "mylocalhost" and "localhost.example.com"
// are not. The same holds for local, home.arpa and internal.
class IsLocalOrPrivateHost : public ::testing::TestWithParam<HostCase> {};

TEST_P(IsLocalOrPrivateHost, MatchesExpected)
{
    EXPECT_EQ(isLocalOrPrivateHost(GetParam().host), GetParam().refused)
        << GetParam().host.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, IsLocalOrPrivateHost,
    ::testing::Values(HostCase{"localhost", u"localhost"_s, true},
                      HostCase{"localhost_root_dot", u"localhost."_s, true},
                      HostCase{"loopback", u"127.0.0.1"_s, true},
                      HostCase{"other_loopback", u"127.0.0.2"_s, true},
                      HostCase{"loopback_root_dot", u"127.0.0.1."_s, true},
                      HostCase{"unspecified", u"0.0.0.0"_s, true},
                      HostCase{"ten_prefix", u"10.1.2.3"_s, true},
                      HostCase{"ten_named_host", u"10.example.net"_s, true},
                      HostCase{"private_192", u"192.168.0.10"_s, true},
                      HostCase{"link_local", u"169.254.1.1"_s, true},
                      HostCase{"private_172_low", u"172.16.0.1"_s, true},
                      HostCase{"private_172_high", u"172.31.255.1"_s, true},
                      HostCase{"public_172_below", u"172.15.0.1"_s, false},
                      HostCase{"public_172_above", u"172.32.0.1"_s, false},
                      HostCase{"decimal_loopback", u"2130706433"_s, true},
                      HostCase{"octal_loopback", u"0177.0.0.1"_s, true},
                      HostCase{"hex_loopback", u"0x7f.0.0.1"_s, true},
                      HostCase{"hex_whole_loopback", u"0x7f000001"_s, true},
                      HostCase{"short_loopback", u"127.1"_s, true},
                      HostCase{"octal_private_ten", u"012.0.0.1"_s, true},
                      HostCase{"decimal_private_192", u"3232235777"_s, true},
                      HostCase{"decimal_public", u"134744072"_s, false},
                      HostCase{"ipv6_loopback", u"::1"_s, true},
                      HostCase{"ipv6_loopback_long", u"0:0:0:0:0:0:0:1"_s, true},
                      HostCase{"ipv6_loopback_bracketed", u"[::1]"_s, true},
                      HostCase{"ipv6_unspecified", u"::"_s, true},
                      HostCase{"ipv6_unique_local_fc", u"fc00::1"_s, true},
                      HostCase{"ipv6_unique_local_fd", u"fd12:3456:789a::1"_s, true},
                      HostCase{"ipv6_link_local", u"fe80::1"_s, true},
                      HostCase{"ipv6_link_local_zone", u"fe80::1%eth0"_s, true},
                      HostCase{"ipv6_link_local_top", u"febf::1"_s, true},
                      HostCase{"ipv4_mapped_loopback", u"::ffff:127.0.0.1"_s, true},
                      HostCase{"ipv4_mapped_hex_private", u"::ffff:c0a8:101"_s, true},
                      HostCase{"ipv4_compatible_loopback", u"::127.0.0.1"_s, true},
                      HostCase{"ipv4_mapped_public", u"::ffff:8.8.8.8"_s, false},
                      HostCase{"ipv6_public", u"2001:4860:4860::8888"_s, false},
                      // Names that only resolve on this machine or the local network.
                      HostCase{"localhost_subdomain", u"app.localhost"_s, true},
                      HostCase{"localhost_deep_subdomain", u"a.b.localhost."_s, true},
                      HostCase{"localhost_two_root_dots", u"localhost.."_s, true},
                      HostCase{"multicast_dns_name", u"printer.local"_s, true},
                      HostCase{"home_network_name", u"nas.home.arpa"_s, true},
                      HostCase{"private_use_name", u"wiki.corp.internal"_s, true},
                      HostCase{"localhost_as_label", u"localhost.example.com"_s, false},
                      HostCase{"localhost_suffix_of_label", u"mylocalhost"_s, false},
                      HostCase{"local_suffix_of_label", u"example.notlocal"_s, false},
                      // Reserved IPv4 blocks.
                      HostCase{"shared_space_low", u"100.64.0.1"_s, true},
                      HostCase{"shared_space_high", u"100.127.255.254"_s, true},
                      HostCase{"below_shared_space", u"100.63.255.255"_s, false},
                      HostCase{"above_shared_space", u"100.128.0.1"_s, false},
                      HostCase{"shared_space_decimal", u"1681915905"_s, true},
                      HostCase{"multicast_low", u"224.0.0.1"_s, true},
                      HostCase{"multicast_high", u"239.255.255.250"_s, true},
                      HostCase{"reserved_240", u"240.0.0.1"_s, true},
                      HostCase{"broadcast", u"255.255.255.255"_s, true},
                      HostCase{"broadcast_hex", u"0xffffffff"_s, true},
                      HostCase{"last_public_before_multicast", u"223.255.255.254"_s, false},
                      HostCase{"this_network", u"0.1.2.3"_s, true},
                      HostCase{"protocol_assignments", u"192.0.0.8"_s, true},
                      HostCase{"documentation_1", u"192.0.2.10"_s, true},
                      HostCase{"documentation_2", u"198.51.100.7"_s, true},
                      HostCase{"documentation_3", u"203.0.113.200"_s, true},
                      HostCase{"benchmarking", u"198.19.1.1"_s, true},
                      HostCase{"next_to_benchmarking", u"198.20.0.1"_s, false},
                      HostCase{"old_relay_anycast", u"192.88.99.1"_s, true},
                      // Reserved IPv6 blocks and IPv6 forms that carry an IPv4 address.
                      HostCase{"ipv6_multicast", u"ff02::1"_s, true},
                      HostCase{"ipv6_multicast_global_scope", u"ff0e::101"_s, true},
                      HostCase{"ipv6_documentation", u"2001:db8::1"_s, true},
                      HostCase{"ipv6_documentation_new", u"3fff:1::1"_s, true},
                      HostCase{"ipv6_site_local", u"fec0::1"_s, true},
                      HostCase{"ipv6_discard", u"100::1"_s, true},
                      HostCase{"ipv6_benchmarking", u"2001:2::5"_s, true},
                      HostCase{"ipv6_teredo", u"2001:0:4136:e378::1"_s, true},
                      HostCase{"nat64_loopback_tail", u"64:ff9b::127.0.0.1"_s, true},
                      HostCase{"nat64_private_tail_hex", u"64:ff9b::a00:1"_s, true},
                      HostCase{"nat64_shared_tail", u"[64:ff9b::100.64.0.1]"_s, true},
                      HostCase{"nat64_public_tail", u"64:ff9b::8.8.8.8"_s, false},
                      HostCase{"nat64_local_use", u"64:ff9b:1::8.8.8.8"_s, true},
                      HostCase{"sixtofour_private", u"2002:c0a8:101::1"_s, true},
                      HostCase{"sixtofour_public", u"2002:808:808::1"_s, false},
                      HostCase{"ipv4_translated_loopback", u"::ffff:0:127.0.0.1"_s, true},
                      HostCase{"ipv4_mapped_multicast", u"::ffff:224.0.0.251"_s, true},
                      HostCase{"ipv4_mapped_broadcast", u"::ffff:255.255.255.255"_s, true},
                      HostCase{"public_ipv4", u"8.8.8.8"_s, false},
                      HostCase{"public_name", u"example.com"_s, false},
                      HostCase{"name_starting_with_digits", u"1e100.net"_s, false},
                      HostCase{"name_with_loopback_suffix", u"example.127.0.0.1.nip.io"_s, false}),
    tavrin::test::CaseName{});

// Private hosts are refused however the address writes them.
class RefusesPrivateAddressSpellings : public ::testing::TestWithParam<AddressCase> {};

// Asks both functions about the same address, so that a spelling refused by one cannot slip
// through the other.
TEST_P(RefusesPrivateAddressSpellings, MatchesExpected)
{
    EXPECT_EQ(isPreviewableUrl(GetParam().address), GetParam().previewable)
        << GetParam().address.toStdString();
    // The words around it make the address part of running text. It is the only address there, so
    // a refusal has to give no value.
    EXPECT_EQ(extractPreviewableUrl(u"look "_s + GetParam().address + u" now"_s).has_value(),
              GetParam().previewable);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, RefusesPrivateAddressSpellings,
    ::testing::Values(AddressCase{"loopback_other", u"http://127.0.0.2/"_s, false},
                      AddressCase{"unspecified", u"http://0.0.0.0:3000/"_s, false},
                      AddressCase{"decimal", u"http://2130706433/"_s, false},
                      AddressCase{"octal", u"http://0177.0.0.1/"_s, false},
                      AddressCase{"hex_short", u"http://0x7f.1/"_s, false},
                      AddressCase{"ipv6_loopback", u"http://[::1]:8080/"_s, false},
                      AddressCase{"ipv6_unique_local", u"http://[fd00::5]/"_s, false},
                      AddressCase{"ipv6_link_local", u"http://[fe80::1]/"_s, false},
                      AddressCase{"ipv4_mapped", u"http://[::ffff:10.0.0.1]/"_s, false},
                      AddressCase{"user_info_does_not_hide_host",
                                  u"http://example.com@127.0.0.1/"_s, false},
                      AddressCase{"localhost_subdomain", u"http://app.localhost:3000/"_s, false},
                      AddressCase{"localhost_capitals_root_dot", u"http://LOCALHOST./x"_s, false},
                      AddressCase{"localhost_full_width", u"http://ｌｏｃａｌｈｏｓｔ/"_s, false},
                      AddressCase{"shared_space", u"http://100.100.100.100/"_s, false},
                      AddressCase{"multicast", u"http://239.1.2.3/"_s, false},
                      AddressCase{"broadcast", u"http://255.255.255.255/"_s, false},
                      AddressCase{"ipv6_documentation", u"http://[2001:db8::8]/"_s, false},
                      AddressCase{"nat64_loopback", u"http://[64:ff9b::7f00:1]/"_s, false},
                      AddressCase{"ipv6_multicast", u"http://[ff05::2]/"_s, false},
                      AddressCase{"public_ipv6", u"http://[2606:4700::1111]/"_s, true},
                      AddressCase{"public_ipv4", u"http://93.184.216.34/page"_s, true}),
    tavrin::test::CaseName{});

} // namespace
} // namespace tavrin
