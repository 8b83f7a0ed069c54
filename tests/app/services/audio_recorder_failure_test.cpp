/*
 * Checks how a recorder's error text becomes an AudioRecorderError, and how a failure record
 * becomes a message for the user. classifyRecorderStartError sorts free text by the words in it,
 * and localizedMessage joins a fixed sentence in the current language with the failure's detail
 * where that kind uses one. Upload failures treat the detail as a service key and translate it
 * first. A sequence number keeps two otherwise equal failures apart.
 */
#include "utils/media/audio_recorder_failure.h"

#include "l10n/app_localizations.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

struct ClassifyCase {
    const char *name;
    // The recorder's raw error text; its wording and letter case vary, and it may be empty.
    QString text;
    AudioRecorderError expected;
};

class RecorderStartErrors : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(RecorderStartErrors, Classify)
{
    EXPECT_EQ(classifyRecorderStartError(GetParam().text), GetParam().expected);
}

// Words about the device are tested before words about permission: "denied: no audio input"
// contains both and must give noMicrophone. Matching ignores case, and text with no known words,
// including empty text, ends as notSupported.
INSTANTIATE_TEST_SUITE_P(
    Texts, RecorderStartErrors,
    ::testing::Values(
        ClassifyCase{"device_words_in_capitals", u"INPUT DEVICE NOT FOUND"_s,
                     AudioRecorderError::noMicrophone},
        ClassifyCase{"no_audio_input", u"Error: no audio input available"_s,
                     AudioRecorderError::noMicrophone},
        ClassifyCase{"no_input_device", u"No Input Device"_s, AudioRecorderError::noMicrophone},
        ClassifyCase{"device_words_win_over_denied", u"denied: no audio input"_s,
                     AudioRecorderError::noMicrophone},
        ClassifyCase{"permission", u"Microphone PERMISSION missing"_s,
                     AudioRecorderError::permissionDenied},
        ClassifyCase{"denied", u"access denied"_s, AudioRecorderError::permissionDenied},
        ClassifyCase{"anything_else", u"codec failure"_s, AudioRecorderError::notSupported},
        ClassifyCase{"empty", QString(), AudioRecorderError::notSupported}),
    test::CaseName{});

struct MessageCase {
    const char *name;
    // Filled in the order detail, kind, sequence number. The sequence numbers in the table are
    // just distinct values and do not show up in the expected texts.
    AudioRecorderFailure failure;
    QString english;
    QString burmese;
};

class RecorderFailureTexts : public ::testing::TestWithParam<MessageCase> {};

// Both languages are checked from the same failure object, which shows that the record holds no
// translated text of its own and that the language is picked when the message is made.
TEST_P(RecorderFailureTexts, InBothLanguages)
{
    const MessageCase &c = GetParam();
    EXPECT_EQ(c.failure.localizedMessage(AppLocalizations::forLanguageCode(u"en")), c.english);
    EXPECT_EQ(c.failure.localizedMessage(AppLocalizations::forLanguageCode(u"my")), c.burmese);
}

// The permission_required case carries the detail "ignored" to prove that this kind leaves it out.
// For notSupported the detail is appended as it stands, so an empty one leaves the sentence ending
// in a colon and a space, while "codec x" follows directly after them. The upload case uses a key
// without a translation: upload_went_away turns into "upload went away" and stays the same in
// Burmese.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RecorderFailureTexts,
    ::testing::Values(
        MessageCase{"permission_required",
                    {u"ignored"_s, AudioRecorderError::permissionRequired, 1},
                    u"Microphone permission required"_s,
                    u"မိုက်ခရိုဖုန်း ခွင့်ပြုချက် လိုအပ်သည်"_s},
        MessageCase{"permission_denied",
                    {QString(), AudioRecorderError::permissionDenied, 2},
                    u"Microphone permission denied. Please enable it in Settings."_s,
                    u"မိုက်ခရိုဖုန်း ခွင့်ပြုချက် ငြင်းပယ်ခံရသည်။ ကျေးဇူးပြု၍ ဆက်တင်တွင် ခွင့်ပြုပေးပါ"_s},
        MessageCase{
            "no_microphone",
            {QString(), AudioRecorderError::noMicrophone, 3},
            u"No microphone found. Please connect a microphone and check system settings."_s,
            u"မိုက်ခရိုဖုန်း မတွေ့ရှိပါ။ ကျေးဇူးပြု၍ မိုက်ခရိုဖုန်း ချိတ်ဆက်ပြီး စနစ်ဆက်တင်ကို စစ်ဆေးပါ"_s},
        MessageCase{"not_supported_empty_detail_keeps_colon_and_space",
                    {QString(), AudioRecorderError::notSupported, 4},
                    u"Audio recording not supported on this platform: "_s,
                    u"ဤပလက်ဖောင်းတွင် အသံဖမ်းယူမှု မပံ့ပိုးပါ: "_s},
        MessageCase{"not_supported_with_detail",
                    {u"codec x"_s, AudioRecorderError::notSupported, 5},
                    u"Audio recording not supported on this platform: codec x"_s,
                    u"ဤပလက်ဖောင်းတွင် အသံဖမ်းယူမှု မပံ့ပိုးပါ: codec x"_s},
        MessageCase{"stop_failed",
                    {u"busy"_s, AudioRecorderError::stopFailed, 6},
                    u"Failed to stop recording: busy"_s,
                    u"အသံဖမ်းယူမှု ရပ်တန့်ရန် မအောင်မြင်ပါ: busy"_s},
        MessageCase{"play_failed",
                    {u"gone"_s, AudioRecorderError::playFailed, 7},
                    u"Failed to play audio: gone"_s,
                    u"အသံဖွင့်ရန် မအောင်မြင်ပါ: gone"_s},
        // An unknown key is shown with its underscores as spaces, in either language.
        MessageCase{"upload_failed_resolves_its_key",
                    {u"upload_went_away"_s, AudioRecorderError::uploadFailed, 8},
                    u"Failed to upload audio: upload went away"_s,
                    u"အသံဖိုင်တင်ပို့ရန် မအောင်မြင်ပါ: upload went away"_s}),
    test::CaseName{});

// Complements the unknown key in the table: this key has a translation, so both the sentence and
// its detail must change with the language.
TEST(RecorderFailureTexts, UploadFailureShowsTheServiceKeysText)
{
    const AudioRecorderFailure failure{u"could_not_save_language"_s,
                                       AudioRecorderError::uploadFailed, 1};
    EXPECT_EQ(failure.localizedMessage(AppLocalizations::forLanguageCode(u"en")),
              u"Failed to upload audio: Could not save language"_s);
    EXPECT_EQ(failure.localizedMessage(AppLocalizations::forLanguageCode(u"my")),
              u"အသံဖိုင်တင်ပို့ရန် မအောင်မြင်ပါ: ဘာသာစကားကို သိမ်းဆည်း၍မရပါ"_s);
}

// If equal failures compared equal, a listener that reacts to changed values could miss the second
// of two identical errors in a row.
TEST(RecorderFailureRecord, EqualFailuresInARowDifferBySequence)
{
    const AudioRecorderFailure first{u"x"_s, AudioRecorderError::stopFailed, 1};
    AudioRecorderFailure second = first;
    // Everything but the sequence number is copied from the first record, so it alone makes the
    // two differ.
    second.seq = 2;
    EXPECT_NE(first, second);
}

} // namespace
} // namespace tavrin
