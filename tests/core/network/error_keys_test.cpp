/*
 * Checks how a service error key turns into the text a user reads, in English and in Burmese. One
 * test walks the JSON catalogue and compares each keyed entry with the resolver, a table pins the
 * messages that follow a pattern or fall through, and the last test passes whole error objects,
 * with and without a usable message. The tests share the two localisation accessors and no state
 * that one of them changes, so their order does not matter.
 */
#include "l10n/app_localizations_ext.h"

#include "core/network/http_fault.h"
#include "core/types/api_message_exception.h"
#include "l10n/app_localizations.h"
#include "support/case_name.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

const AppLocalizations &english()
{
    return AppLocalizations::forLanguageCode(u"en");
}

const AppLocalizations &burmese()
{
    return AppLocalizations::forLanguageCode(u"my");
}

// Every entry of the catalogue file answers its service key in both languages.
TEST(ErrorKeys, EveryCatalogueEntryResolvesFromItsServiceKey)
{
    QFile file(QStringLiteral(TAVRIN_ERRORS_CATALOGUE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Malformed JSON gives a null document and so an empty object. The loop would then compare
    // nothing, which is why the count is checked at the end.
    const QJsonObject catalogue = QJsonDocument::fromJson(file.readAll()).object();
    int keys = 0;
    for (auto it = catalogue.begin(); it != catalogue.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const QString key = entry.value(u"serviceError"_s).toString();
        // An entry with no service key, or with one that is not a string, reads as empty here and
        // is neither compared nor counted.
        if (key.isEmpty())
            continue;
        ++keys;
        EXPECT_EQ(AppLocalizationsExt::resolve_api_error(english(), key),
                  entry.value(u"en"_s).toString())
            << key.toStdString();
        EXPECT_EQ(AppLocalizationsExt::resolve_api_error(burmese(), key),
                  entry.value(u"my"_s).toString())
            << key.toStdString();
        // The comparison above would also pass if the catalogue text and the resolved text were
        // both empty, so an untranslated entry needs its own check.
        EXPECT_FALSE(entry.value(u"my"_s).toString().isEmpty());
    }
    // An exact count, so a keyed entry that is added or removed must change this number too.
    EXPECT_EQ(keys, 237);
}

struct ResolveCase {
    const char *name;
    QString message;
    QString en;
    QString my;
};

class ResolveApiError : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveApiError, BothLanguages)
{
    EXPECT_EQ(AppLocalizationsExt::resolve_api_error(english(), GetParam().message), GetParam().en);
    EXPECT_EQ(AppLocalizationsExt::resolve_api_error(burmese(), GetParam().message), GetParam().my);
}

// The pattern is cut at the last "_for_": "a_for_b_for_c" gives "a_for_b" and "c", and underscores
// inside either part stay. A line break defeats the pattern, and the underscores then just become
// spaces. Keys match by exact case and without trimming, so "Invalid_OTP" and " invalid_otp" also
// get no more than that replacement, in both languages.
INSTANTIATE_TEST_SUITE_P(
    Messages, ResolveApiError,
    ::testing::Values(
        ResolveCase{"pattern", u"does_not_support_pdf_for_preview"_s,
                    u"Does not support pdf for preview"_s, u"pdf ကို preview အတွက် မပံ့ပိုးပါ"_s},
        ResolveCase{"pattern_keeps_underscores", u"does_not_support_voice_note_for_ai_chat"_s,
                    u"Does not support voice_note for ai_chat"_s,
                    u"voice_note ကို ai_chat အတွက် မပံ့ပိုးပါ"_s},
        ResolveCase{"pattern_last_for_splits", u"does_not_support_a_for_b_for_c"_s,
                    u"Does not support a_for_b for c"_s, u"a_for_b ကို c အတွက် မပံ့ပိုးပါ"_s},
        ResolveCase{"pattern_no_line_break", u"does_not_support_a\n_for_b"_s,
                    u"does not support a\n for b"_s, u"does not support a\n for b"_s},
        ResolveCase{"denied_not_in_table", u"permission_denied_for_delete_note"_s,
                    u"Permission denied"_s, u"ခွင့်ပြုချက် ငြင်းပယ်ခံရသည်"_s},
        ResolveCase{"denied_in_table", u"permission_denied_for_view_roles"_s,
                    u"You don't have permission to view roles"_s,
                    u"ရာထူးများကို ကြည့်ရန် သင့်တွင် ခွင့်ပြုချက် မရှိပါ"_s},
        ResolveCase{"forbidden_own_text", u"forbidden"_s,
                    u"You are not authorized to access this"_s,
                    u"ဤအရာကို ဝင်ရောက်ရန် သင့်တွင် ခွင့်ပြုချက် မရှိပါ"_s},
        ResolveCase{"wrong_case", u"Invalid_OTP"_s, u"Invalid OTP"_s, u"Invalid OTP"_s},
        ResolveCase{"same_in_both", u"work_request_task_exists"_s,
                    u"This ticket already has a task"_s, u"This ticket already has a task"_s},
        ResolveCase{"prose_unchanged", u"Please check your internet connection."_s,
                    u"Please check your internet connection."_s,
                    u"Please check your internet connection."_s},
        ResolveCase{"untrimmed_key", u" invalid_otp"_s, u" invalid otp"_s, u" invalid otp"_s},
        ResolveCase{"empty", QString(), QString(), QString()}),
    CaseName{});

TEST(ResolveError, ApiMessagesFallbacksAndOtherErrors)
{
    // The padding that keeps a key from matching in the table above is trimmed on this path, so
    // the key resolves.
    const ApiMessageException spaced(u"  invalid_otp  "_s);
    EXPECT_EQ(AppLocalizationsExt::resolve_error(english(), &spaced), u"Invalid OTP code"_s);
    // A message of spaces counts as no message and gives the generic text of the chosen language.
    const ApiMessageException blank(u"   "_s);
    EXPECT_EQ(AppLocalizationsExt::resolve_error(english(), &blank),
              u"Unexpected error occurred"_s);
    EXPECT_EQ(AppLocalizationsExt::resolve_error(burmese(), &blank),
              u"မမျှော်လင့်သော အမှား ဖြစ်ပွားပါသည်"_s);
    // A fault that is not an API message does not show its own text, "refused" here; the fallback
    // given by the caller is used.
    const HttpFault connection(HttpFaultKind::ConnectionError, nullptr, u"refused"_s);
    EXPECT_EQ(AppLocalizationsExt::resolve_error(english(), &connection, u"Failed to load"_s),
              u"Failed to load"_s);
    // A null error is accepted and, with no fallback given, reads as the generic text.
    EXPECT_EQ(AppLocalizationsExt::resolve_error(english(), nullptr),
              u"Unexpected error occurred"_s);
}

} // namespace

} // namespace tavrin::test
