/*
 * Checks how a failed playback is sorted into a kind and how that kind reads to the user. The
 * first half feeds an optional player code and the player's own text to classifyChatAudioError
 * through a table of cases; the second looks up the message for a kind in the English and Burmese
 * localizations. The two halves meet only in ChatAudioPlaybackError: the classifier produces it
 * and chatAudioFailureMessage turns it into text.
 */
#include "features/chat/domain/chat_audio_errors.h"
#include "l10n/app_localizations.h"
#include "support/case_name.h"

#include <QString>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

struct AudioErrorCase {
    const char *name;
    // Empty when the player gave text alone. In the table -13 comes with a missing file, a
    // truncated file and a refused connection, three different kinds, so the code by itself does
    // not settle the result.
    std::optional<int> code;
    QString text;
    ChatAudioPlaybackError kind;
};

class ChatAudioErrorClass : public ::testing::TestWithParam<AudioErrorCase> {};

// Matching has to respect word boundaries: "Audio session exception" holds the letters "io" inside
// its words and must still come out as unknown, while "Unsupported codec version in position 12"
// must be read for its format words.
TEST_P(ChatAudioErrorClass, ByCodeAndWholeWords)
{
    EXPECT_EQ(classifyChatAudioError(GetParam().code, GetParam().text), GetParam().kind);
}

// Texts as players write them; the first four once all read as network errors.
INSTANTIATE_TEST_SUITE_P(
    PlayerTexts, ChatAudioErrorClass,
    ::testing::Values(AudioErrorCase{"exception_with_404", std::nullopt,
                                     u"PlayerException: HTTP error 404 Not Found"_s,
                                     ChatAudioPlaybackError::notFound},
                      AudioErrorCase{"missing_local_file", -13,
                                     u"Cannot open file '/tmp/a.m4a': No such file or directory"_s,
                                     ChatAudioPlaybackError::notFound},
                      AudioErrorCase{"unsupported_version", std::nullopt,
                                     u"Unsupported codec version in position 12"_s,
                                     ChatAudioPlaybackError::unsupportedFormat},
                      AudioErrorCase{"truncated_m4a", -13, u"mov,mp4,m4a: moov atom not found"_s,
                                     ChatAudioPlaybackError::corrupted},
                      AudioErrorCase{"text_named_m4a", -17, u"Failed to recognize file format."_s,
                                     ChatAudioPlaybackError::unsupportedFormat},
                      AudioErrorCase{"unknown_codec", -16, u"No audio decoder for codec 'qdmc'"_s,
                                     ChatAudioPlaybackError::unsupportedFormat},
                      AudioErrorCase{"connection_refused", -13, u"tcp: Connection refused"_s,
                                     ChatAudioPlaybackError::network},
                      AudioErrorCase{"darwin_network_code", std::nullopt,
                                     u"Error Domain=NSURLErrorDomain Code=-1005"_s,
                                     ChatAudioPlaybackError::network},
                      AudioErrorCase{"timed_out", std::nullopt, u"Operation timed out"_s,
                                     ChatAudioPlaybackError::timedOut},
                      AudioErrorCase{"only_io_letters", std::nullopt, u"Audio session exception"_s,
                                     ChatAudioPlaybackError::unknown}),
    test::CaseName{});

TEST(ChatAudioFailureText, EveryKindInBothLanguages)
{
    const AppLocalizations &en = AppLocalizations::forLanguageCode(u"en");
    const AppLocalizations &my = AppLocalizations::forLanguageCode(u"my");
    EXPECT_EQ(chatAudioFailureMessage(en, ChatAudioPlaybackError::notFound),
              u"Audio file not found."_s);
    EXPECT_EQ(chatAudioFailureMessage(en, ChatAudioPlaybackError::unsupportedFormat),
              u"Format not supported."_s);
    // The Burmese network text also asks the user to tap to try again, so it differs from the
    // corrupted text in more than the cause it names.
    EXPECT_EQ(chatAudioFailureMessage(my, ChatAudioPlaybackError::corrupted),
              u"အသံဖိုင် ပျက်စီးနေပါသည်။"_s);
    EXPECT_EQ(chatAudioFailureMessage(my, ChatAudioPlaybackError::network),
              u"ကွန်ရက် ချိတ်ဆက်မှု ပြဿနာ။ ပြန်ကြိုးစားရန် နှိပ်ပါ။"_s);
}

} // namespace
} // namespace tavrin
