/*
 * Checks the sign-in records and rules as plain values, with no window and no service. JSON goes
 * through fromJson, which gives no value when a strictly typed member is wrong, and toJson gives
 * the form that is written out. The validators return no value for accepted input and otherwise an
 * error, which is an English sentence for an email and a message key for a phone number.
 * displayAuthError then turns either kind into text for the window's language. The remaining cases
 * make sure that tokens and identifiers are masked in text meant for logs.
 */
#include "features/auth/domain/auth_error_text.h"
#include "features/auth/domain/auth_identifier.h"
#include "features/auth/domain/auth_validators.h"
#include "features/auth/domain/login_response.h"
#include "features/auth/domain/session_state.h"
#include "features/auth/domain/user.h"
#include "l10n/app_localizations.h"
#include "support/case_name.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Text that does not parse gives an empty object rather than an error, so a typo in a literal
// shows up as missing members.
QJsonObject parseObject(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

TEST(UserRecord, ReadsTheServiceShapes)
{
    // last_login as plain text fills lastLogin and leaves no detail record. The photo is read from
    // profile_url here but written back as profile_photo, and a missing active member counts as
    // true.
    const std::optional<User> fromText = User::fromJson(
        parseObject(R"({"id":"7","name":"Aye","last_login":"2024-05-01","profile_url":"p.png"})"));
    ASSERT_TRUE(fromText);
    EXPECT_EQ(fromText->lastLogin, u"2024-05-01"_s);
    EXPECT_FALSE(fromText->lastLoginInfo);
    EXPECT_EQ(fromText->profilePhoto, u"p.png"_s);
    EXPECT_TRUE(fromText->active);
    EXPECT_EQ(fromText->toJson().value(u"profile_photo"_s).toString(), u"p.png"_s);

    // last_login as an object supplies both the time, from logged_at, and a detail record. In
    // active_devices the bare 3 is skipped, so one device remains, and the number 16.5 is kept as
    // text.
    const std::optional<User> fromObject = User::fromJson(parseObject(
        R"({"id":"7","last_login":{"logged_at":"t1","device":"PC"},"active_devices":[3,{"id":"d","browser":false,"os":"Linux","location":{"lat":16.5}}]})"));
    ASSERT_TRUE(fromObject);
    EXPECT_EQ(fromObject->lastLogin, u"t1"_s);
    ASSERT_TRUE(fromObject->lastLoginInfo);
    ASSERT_EQ(fromObject->activeDevices.size(), 1);
    const ActiveDevice &device = *fromObject->activeDevices.first();
    EXPECT_FALSE(device.browser);
    EXPECT_EQ(device.os, u"Linux"_s);
    EXPECT_EQ(device.location->lat, u"16.5"_s);
    // The object form must survive writing: last_login stays an object, and the browser that was
    // given as false is written as false, not dropped.
    const QJsonObject written = fromObject->toJson();
    EXPECT_TRUE(written.value(u"last_login"_s).isObject());
    EXPECT_EQ(written[u"active_devices"_s].toArray().first()[u"browser"_s], QJsonValue(false));

    // The stored form reads back to the same values.
    const std::optional<User> again = User::fromJson(fromText->toJson());
    ASSERT_TRUE(again);
    // The user read from text is compared because it holds no detail record. The one read from an
    // object would differ after a second parse, as the next test shows.
    EXPECT_EQ(*again, *fromText);
}

TEST(UserRecord, EqualityFollowsSharedRecords)
{
    const QJsonObject plain = parseObject(R"({"id":"1","name":"A"})");
    // With plain members only, two separate parses are equal by value.
    EXPECT_EQ(*User::fromJson(plain), *User::fromJson(plain));
    const QJsonObject withLogin = parseObject(R"({"id":"1","last_login":{"logged_at":"x"}})");
    // Each parse builds its own login record, and users compare that record by identity, so the
    // same JSON read twice gives unequal users.
    EXPECT_NE(*User::fromJson(withLogin), *User::fromJson(withLogin));
    const User user = *User::fromJson(withLogin);
    // A copy shares the login record with its source, so it must hash alike. Hashing the record's
    // contents or identity is a choice that has to stay in step with equality.
    EXPECT_EQ(qHash(user), qHash(User(user)));
}

// Each json has one member of the wrong type, and the name says which one.
struct StrictCase {
    const char *name;
    const char *json;
};

class LoginResponseRejects : public ::testing::TestWithParam<StrictCase> {};

// A mismatch anywhere refuses the whole response, including one nested inside user or companies,
// so no half-read login gets through.
TEST_P(LoginResponseRejects, TypeMismatch)
{
    EXPECT_FALSE(LoginResponse::fromJson(parseObject(GetParam().json)));
}

// Types are not converted here: a user id of 5 is refused although it could be read as "5", and
// "true" or "yes" does not count as a boolean. A company id is more lenient, as the next test
// shows.
INSTANTIATE_TEST_SUITE_P(
    Strict, LoginResponseRejects,
    ::testing::Values(StrictCase{"numeric_user_id", R"({"token":"t","user":{"id":5}})"},
                      StrictCase{"user_not_object", R"({"user":[1]})"},
                      StrictCase{"company_entry_not_object", R"({"companies":["x"]})"},
                      StrictCase{"flag_as_text", R"({"has_company":"true"})"},
                      StrictCase{"active_as_text", R"({"user":{"id":"1","active":"yes"}})"}),
    test::CaseName{});

TEST(LoginResponseRecord, ConnectionFlagAndCurrentCompanyRules)
{
    // The outer flag is false and the user's is true, and the result is true, so the outer false
    // does not win. The empty current_company counts as none, and the numeric company id 7 is read
    // as the text "7".
    const std::optional<LoginResponse> answer = LoginResponse::fromJson(parseObject(
        R"({"token":"t","is_qx_connected":false,"user":{"id":"1","is_qx_connected":true},
                        "current_company":{},"companies":[{"id":7,"name":"Co"}]})"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->isQxConnected, true);
    EXPECT_FALSE(answer->currentCompany);
    ASSERT_TRUE(answer->companies);
    EXPECT_EQ(answer->companies->first().id, u"7"_s);
    // A company with a name but no id also counts as none. The response itself must still be
    // accepted, since the result is dereferenced directly.
    EXPECT_FALSE(LoginResponse::fromJson(parseObject(R"({"current_company":{"name":"x"}})"))
                     ->currentCompany);
    // toJson masks the token, so its output cannot be used to restore a login.
    EXPECT_EQ(answer->toJson().value(u"token"_s).toString(), u"***"_s);
}

// Shared by the email and phone suites. No error means that the input is accepted; otherwise it is
// the sentence or the key expected from that validator.
struct InputCase {
    const char *name;
    QString input;
    std::optional<QString> error;
};

class EmailRule : public ::testing::TestWithParam<InputCase> {};

TEST_P(EmailRule, GivesTheFormText)
{
    EXPECT_EQ(AuthValidators::validateEmail(GetParam().input), GetParam().error);
}

// Every rejected address except the empty one gives this same sentence.
const QString kInvalidEmailText = u"Please enter a valid email!"_s;

// "@example.com" is 12 characters long, so 308 letters before it make 320, which is accepted, and
// 309 make 321, which is not. The trailing newline case matters because a pattern ending in $ can
// match just before a final newline.
INSTANTIATE_TEST_SUITE_P(
    Addresses, EmailRule,
    ::testing::Values(InputCase{"empty", u""_s, u"Please enter your email!"_s},
                      InputCase{"plain", u"a.b@example.com"_s, std::nullopt},
                      InputCase{"max_length", QString(308, u'a') + u"@example.com"_s, std::nullopt},
                      InputCase{"too_long", QString(309, u'a') + u"@example.com"_s,
                                kInvalidEmailText},
                      InputCase{"double_dot", u"a..b@example.com"_s, kInvalidEmailText},
                      InputCase{"leading_dot", u".a@example.com"_s, kInvalidEmailText},
                      InputCase{"dot_before_at", u"a.@example.com"_s, kInvalidEmailText},
                      InputCase{"one_letter_tld", u"a@example.c"_s, kInvalidEmailText},
                      InputCase{"trailing_newline", u"a@example.com\n"_s, kInvalidEmailText}),
    test::CaseName{});

// Ties an error value to its exact English sentence and to the Burmese one that a user should
// read.
struct AuthErrorCase {
    const char *name;
    AuthErrorText error;
    const char *english;
    const char *burmese;
};

class AuthErrorShown : public ::testing::TestWithParam<AuthErrorCase> {};

// The form stores the English text; a Burmese window must read its own.
TEST_P(AuthErrorShown, InTheWindowsLanguage)
{
    const AuthErrorCase &c = GetParam();
    const QString english = QString::fromUtf8(c.english);
    EXPECT_EQ(authErrorEnglish(c.error), english);
    // The stored sentence is looked up to find its error value, and the translation follows from
    // that. Rewording the English in only one place would break the lookup and leave English in a
    // Burmese window.
    EXPECT_EQ(authErrorOf(english), std::optional<AuthErrorText>(c.error));
    EXPECT_EQ(displayAuthError(AppLocalizations::forLanguageCode(u"en"), english), english);
    EXPECT_EQ(displayAuthError(AppLocalizations::forLanguageCode(u"my"), english),
              QString::fromUtf8(c.burmese));
}

// The sentences must stay distinct, or the lookup could not tell the errors apart. The two for a
// failed OTP differ only in "Try again." and "Please try again.", so they must not be merged
// casually.
INSTANTIATE_TEST_SUITE_P(
    SignInForm, AuthErrorShown,
    ::testing::Values(
        AuthErrorCase{"enter_email", AuthErrorText::enterEmail, "Please enter your email!",
                      "သင့်အီးမေးလ်ကို ထည့်ပါ!"},
        AuthErrorCase{"invalid_email", AuthErrorText::invalidEmail, "Please enter a valid email!",
                      "မှန်ကန်သော အီးမေးလ်ကို ထည့်ပါ!"},
        AuthErrorCase{"enter_username", AuthErrorText::enterUsername, "Please enter your username",
                      "သင့်အသုံးပြုသူအမည်ကို ထည့်ပါ"},
        AuthErrorCase{"username_too_short", AuthErrorText::usernameTooShort,
                      "Username must be at least 3 characters",
                      "အသုံးပြုသူအမည်သည် အနည်းဆုံး စာလုံး ၃ လုံး ရှိရပါမည်"},
        AuthErrorCase{"username_too_long", AuthErrorText::usernameTooLong,
                      "Username must be less than 30 characters",
                      "အသုံးပြုသူအမည်သည် စာလုံး ၃၀ ထက် နည်းရပါမည်"},
        AuthErrorCase{"enter_otp", AuthErrorText::enterOtp, "Please enter the OTP", "OTP ကို ထည့်ပါ"},
        AuthErrorCase{"otp_six_digits", AuthErrorText::otpSixDigits, "OTP must be 6 digits",
                      "OTP သည် ဂဏန်း ၆ လုံး ဖြစ်ရပါမည်"},
        AuthErrorCase{"otp_send_failed_login", AuthErrorText::otpSendFailedLogin,
                      "Failed to send OTP. Try again.", "OTP ပို့၍ မရပါ။ ထပ်ကြိုးစားပါ။"},
        AuthErrorCase{"otp_send_failed_register", AuthErrorText::otpSendFailedRegister,
                      "Failed to send OTP. Please try again.",
                      "OTP ပို့၍ မရပါ။ ကျေးဇူးပြု၍ ထပ်ကြိုးစားပါ။"},
        AuthErrorCase{"network_error", AuthErrorText::networkError,
                      "Network error. Please check your connection and try again.",
                      "ကွန်ရက် ချို့ယွင်းနေပါသည်။ ချိတ်ဆက်မှုကို စစ်ဆေးပြီး ထပ်ကြိုးစားပါ။"},
        AuthErrorCase{"login_failed", AuthErrorText::loginFailed,
                      "Login failed. Please check your OTP and try again.",
                      "ဝင်ရောက်၍ မရပါ။ OTP ကို စစ်ဆေးပြီး ထပ်ကြိုးစားပါ။"},
        AuthErrorCase{"registration_failed", AuthErrorText::registrationFailed,
                      "Registration failed. Please try again.", "စာရင်းသွင်း၍ မရပါ။ ထပ်ကြိုးစားပါ။"},
        AuthErrorCase{"something_went_wrong", AuthErrorText::somethingWentWrong,
                      "Something went wrong. Please try again.",
                      "တစ်ခုခု မှားယွင်းသွားပါသည်။ ထပ်ကြိုးစားပါ။"}),
    test::CaseName{});

TEST(AuthErrorShown, ServiceMessagesAndKeysKeepTheirOwnPath)
{
    const AppLocalizations &my = AppLocalizations::forLanguageCode(u"my");
    // A sentence that matches no known error or key is passed through unchanged, even in a Burmese
    // window.
    EXPECT_EQ(displayAuthError(my, u"The email has already been taken."),
              u"The email has already been taken."_s)
        << "the service's own wording is shown as it came";
    // Keys take a second route: they are not English sentences from the form, but name a localized
    // message directly.
    EXPECT_EQ(displayAuthError(my, u"invalid_otp"), my.apiErrorInvalidOtp()) << "a service key";
    EXPECT_EQ(displayAuthError(my, u"enter_your_phone_number"), my.apiErrorEnterYourPhoneNumber());
    // Only the capital letter differs, and that is enough for no match.
    EXPECT_FALSE(authErrorOf(u"please enter your email!").has_value()) << "matched exactly";
}

class PhoneRule : public ::testing::TestWithParam<InputCase> {};

TEST_P(PhoneRule, GivesTheErrorKey)
{
    // The input is trimmed here, before the validator sees it, so these cases describe the rule
    // for trimmed text.
    EXPECT_EQ(AuthValidators::validatePhone(GetParam().input.trimmed()), GetParam().error);
}

// Both sides of the range are covered: 7 and 10 digits pass, while 6 and 11 fail. " 9123456 "
// counts as 7 once it is trimmed, and blanks alone are reported as missing, not as invalid.
INSTANTIATE_TEST_SUITE_P(
    Numbers, PhoneRule,
    ::testing::Values(InputCase{"empty", u"  "_s, u"enter_your_phone_number"_s},
                      InputCase{"seven", u" 9123456 "_s, std::nullopt},
                      InputCase{"ten", u"9123456789"_s, std::nullopt},
                      InputCase{"six", u"912345"_s, u"invalid_phone_number"_s},
                      InputCase{"eleven", u"91234567890"_s, u"invalid_phone_number"_s}),
    test::CaseName{});

TEST(AuthIdentifierRecord, RedactsForLogs)
{
    // An email keeps its first letter and its domain. With nothing before the @ there is no letter
    // to keep, so the whole address is masked.
    EXPECT_EQ((AuthIdentifier{u"email"_s, u"aye@example.com"_s}.redacted()), u"a***@example.com"_s);
    EXPECT_EQ((AuthIdentifier{u"email"_s, u"@example.com"_s}.redacted()), u"***"_s);
    // A phone number keeps its last three digits, so 9123456789 becomes ***789. The two digits of
    // 91 would be shown in full by that rule, so they are masked entirely.
    EXPECT_EQ((AuthIdentifier{u"phone"_s, u"9123456789"_s}.redacted()), u"***789"_s);
    EXPECT_EQ((AuthIdentifier{u"phone"_s, u"91"_s}.redacted()), u"***"_s);
    EXPECT_EQ((AuthIdentifier{u"phone"_s, u""_s}.redacted()), u"(empty)"_s);
    // Seconds are shown as two-digit minutes and seconds: 180 is 3 times 60, hence 03:00, and 59
    // stays below a minute.
    EXPECT_EQ(AuthValidators::formatTimerDuration(180), u"03:00"_s);
    EXPECT_EQ(AuthValidators::formatTimerDuration(59), u"00:59"_s);
    EXPECT_EQ(AuthValidators::validateUsername(QString(30, u'a')), std::nullopt);
    EXPECT_EQ(AuthValidators::validateUsername(QString(31, u'a')),
              u"Username must be less than 30 characters"_s);
}

TEST(SessionStateRecord, TextFormHidesTheToken)
{
    SessionState state;
    // Without a token the text says null and with one it says ***, so a log can tell the two
    // states apart without showing the value.
    EXPECT_TRUE(state.toString().startsWith(u"SessionState(token: null"_s));
    state.token = u"secret-token"_s;
    EXPECT_FALSE(state.toString().contains(u"secret-token"_s));
    EXPECT_TRUE(state.toString().contains(u"***"_s));
    // Setting the token on a default state is enough to count as signed in; no user has to be
    // present.
    EXPECT_TRUE(state.isAuthenticated());
}

} // namespace
} // namespace tavrin
