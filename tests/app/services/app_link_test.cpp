/*
 * Checks the two ways text from outside reaches the app: links, and the message one app instance
 * hands to another. Link text goes through parseAppLink, which gives a host or nothing, and
 * AppLinkSource emits a signal when the text parses. InstanceHandOver is built from command-line
 * arguments by dropping what does not fit, while decode refuses a whole message if one part of it
 * is wrong. The file cases run on a temporary folder that holds one real file and one subfolder.
 */
#include "app/services/app_link.h"
#include "app/services/app_link_source.h"
#include "app/services/instance_hand_over.h"

#include "app/services/shared_file_fixture.h"
#include "support/case_name.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

struct LinkCase {
    const char *name;
    QString text;
    // An empty host means the text must be refused; otherwise it is the host the parsed link must
    // carry.
    std::optional<AppLinkHost> host;
};

class AppLinkParsing : public ::testing::TestWithParam<LinkCase> {};

TEST_P(AppLinkParsing, AcceptsOnlyTheAppsOwnLinks)
{
    const std::optional<AppLink> link = parseAppLink(GetParam().text);
    // Comparing presence first makes a wrongly accepted link fail here, and keeps the dereference
    // below to cases that have an expected host.
    ASSERT_EQ(link.has_value(), GetParam().host.has_value());
    if (link) {
        EXPECT_EQ(link->host, *GetParam().host);
    }
}

// Scheme and host match in any letter case, and path, query and fragment are ignored after a known
// host. User info, a port, spaces, control characters and a bidi mark are refused even when the
// host is right. The overlong case has 16 characters of valid link plus 3000 letters, 3016 in all,
// so its length is what rules it out.
INSTANTIATE_TEST_SUITE_P(
    Links, AppLinkParsing,
    ::testing::Values(
        LinkCase{"share", u"miravel://share"_s, AppLinkHost::share},
        LinkCase{"share_rest_ignored", u"miravel://share/anything?x=1#f"_s, AppLinkHost::share},
        LinkCase{"calendar", u"miravel://calendar"_s, AppLinkHost::calendar},
        LinkCase{"calendar_with_query", u"miravel://calendar?status=ok"_s, AppLinkHost::calendar},
        LinkCase{"scheme_and_host_any_case", u"MIRAVEL://Calendar"_s, AppLinkHost::calendar},
        LinkCase{"other_host", u"miravel://settings"_s, std::nullopt},
        LinkCase{"no_host", u"miravel:share"_s, std::nullopt},
        LinkCase{"other_scheme", u"https://share"_s, std::nullopt},
        LinkCase{"file_scheme", u"file:///etc/passwd"_s, std::nullopt},
        LinkCase{"look_alike_scheme", u"miravelx://share"_s, std::nullopt},
        LinkCase{"user_info", u"miravel://evil@calendar"_s, std::nullopt},
        LinkCase{"port", u"miravel://calendar:80"_s, std::nullopt},
        LinkCase{"newline_injection", u"miravel://calendar\n[DeepLink] forged"_s, std::nullopt},
        LinkCase{"space", u"miravel://calendar x"_s, std::nullopt},
        LinkCase{"nul", QStringLiteral("miravel://share") + QChar(u'\0'), std::nullopt},
        LinkCase{"bidi_override", u"miravel://share\u202E"_s, std::nullopt},
        LinkCase{"overlong", u"miravel://share/"_s + QString(3000, u'a'), std::nullopt},
        LinkCase{"empty", QString(), std::nullopt}, LinkCase{"garbage", u"%%%://"_s, std::nullopt}),
    test::CaseName{});

TEST(AppLinkSource, DeliversOnlyLinksThatParse)
{
    AppLinkSource source;
    QSignalSpy received(&source, &AppLinkSource::linkReceived);
    EXPECT_FALSE(source.deliver(u"javascript:alert(1)"_s));
    EXPECT_TRUE(source.deliver(u"miravel://calendar"_s));
    // Two texts were delivered but one signal came out, so the refused one was not announced.
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.at(0).at(0).value<AppLink>().host, AppLinkHost::calendar);
}

class HandOverFiles : public test::SharedFileFixture {
protected:
    void SetUp() override
    {
        SharedFileFixture::SetUp();
        // The subfolder exists so that tests can offer a path that is present on disk yet is not a
        // regular file.
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"folder"_s));
    }
};

TEST_F(HandOverFiles, CommandLineKeepsLinksAndExistingFilesOnly)
{
    // Relative names are resolved against the folder passed last, so report.pdf becomes m_file.
    // The program name, the options and their values, the unknown host, the folder, the absent
    // file and the web address all drop out without failing the rest.
    const InstanceHandOver handOver = InstanceHandOver::fromArguments(
        {u"tavrin"_s, u"--env"_s, u"/x/.env"_s, u"--flag"_s, u"miravel://calendar"_s,
         u"miravel://nowhere"_s, u"report.pdf"_s, u"file://"_s + m_file, u"folder"_s,
         u"missing.txt"_s, u"https://example.com"_s},
        m_dir.path());
    EXPECT_EQ(handOver.links, QStringList{u"miravel://calendar"_s});
    // The relative path and the file URL name the same file: once.
    EXPECT_EQ(handOver.filePaths, QStringList{m_file});
}

TEST_F(HandOverFiles, AMessageRoundTrips)
{
    const InstanceHandOver sent{{u"miravel://share"_s}, {m_file}};
    // Besides the round trip, this shows that a message with a real link and a real absolute file
    // is accepted, which gives the refusals below their meaning.
    EXPECT_EQ(InstanceHandOver::decode(sent.encode()), sent);
}

struct DecodeCase {
    const char *name;
    // May contain $FILE and $DIR, which the test body replaces with real paths.
    QByteArray message;
};

class HandOverRefusal
    : public HandOverFiles
    , public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(HandOverRefusal, RefusesWhatIsNotAHandOver)
{
    QByteArray message = GetParam().message;
    // The temporary folder is created per test, after the parameter table has been built, so its
    // paths can be filled in only here.
    message.replace("$FILE", m_file.toUtf8());
    message.replace("$DIR", m_dir.path().toUtf8());
    EXPECT_FALSE(InstanceHandOver::decode(message).has_value()) << message.constData();
}

// Most cases break one rule at a time. The too_many_files case repeats the real file 64 times and
// adds it once more, so 65 entries that would each pass alone are refused for their number. The
// oversized case carries 300 * 1024 = 307200 bytes of padding in otherwise well-formed JSON.
INSTANTIATE_TEST_SUITE_P(
    Messages, HandOverRefusal,
    ::testing::Values(
        DecodeCase{"empty", QByteArray()}, DecodeCase{"not_json", QByteArray("\x01\x02garbage")},
        DecodeCase{"array", QByteArray(R"(["miravel://share"])")},
        DecodeCase{"links_not_a_list", QByteArray(R"({"links":"miravel://share"})")},
        DecodeCase{"link_not_text", QByteArray(R"({"links":[7]})")},
        DecodeCase{"foreign_link", QByteArray(R"({"links":["https://evil.example"]})")},
        DecodeCase{"relative_file", QByteArray(R"({"files":["report.pdf"]})")},
        DecodeCase{"dotted_path", QByteArray(R"({"files":["$DIR/folder/../report.pdf"]})")},
        DecodeCase{"folder", QByteArray(R"({"files":["$DIR/folder"]})")},
        DecodeCase{"device", QByteArray(R"({"files":["/dev/zero"]})")},
        DecodeCase{"missing_file", QByteArray(R"({"files":["$DIR/none.txt"]})")},
        DecodeCase{"too_many_files",
                   "{\"files\":[" + QByteArray("\"$FILE\",").repeated(64) + "\"$FILE\"]}"},
        DecodeCase{"oversized", "{\"links\":[],\"pad\":\"" + QByteArray(300 * 1024, 'a') + "\"}"}),
    test::CaseName{});

} // namespace
} // namespace tavrin
