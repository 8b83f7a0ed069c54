/*
 * Translates the setting enums to and from text through constant tables. Writing and reading a
 * given spelling use the same table, so a name given by nameOfChoice() is found again by
 * choiceNamed(). The service and the device spell font size, sorting and language differently and
 * have a table each, while the theme shares one. The texts are stored outside the program, so
 * changing one makes values already saved under the old spelling unreadable.
 */
#include "features/settings/domain/setting_choices.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Scans for an exact, case-sensitive match: "dark" finds its value, "Dark" and the empty text give
// none.
template <class E, std::size_t N>
std::optional<E> choiceNamed(const std::array<std::pair<E, const char16_t *>, N> &table,
                             const QString &text)
{
    for (const auto &[value, name] : table) {
        if (text == QStringView(name))
            return value;
    }
    return std::nullopt;
}

// A value without a row gives a null string, and the compiler does not report the gap, so a new
// enumerator needs a row in each table of its enum.
template <class E, std::size_t N>
QString nameOfChoice(const std::array<std::pair<E, const char16_t *>, N> &table, E value)
{
    for (const auto &[candidate, name] : table) {
        if (candidate == value)
            return QString::fromUtf16(name);
    }
    return {};
}

// Serves the device preference as well, so a changed spelling here affects both places.
constexpr std::array kThemeService{std::pair{AppInterfaceTheme::light, u"light"},
                                   std::pair{AppInterfaceTheme::dark, u"dark"},
                                   std::pair{AppInterfaceTheme::system, u"system"}};
constexpr std::array kFontService{
    std::pair{AppFontSize::small, u"small"}, std::pair{AppFontSize::defaultSize, u"default"},
    std::pair{AppFontSize::large, u"large"}, std::pair{AppFontSize::extraLarge, u"xl"}};
// Differs from the service table in two rows: the largest size is "xl" there and "extraLarge"
// here, the normal one "default" there and "defaultSize" here. Mixing the tables up would lose
// just those two choices.
constexpr std::array kFontPreference{
    std::pair{AppFontSize::small, u"small"}, std::pair{AppFontSize::defaultSize, u"defaultSize"},
    std::pair{AppFontSize::large, u"large"}, std::pair{AppFontSize::extraLarge, u"extraLarge"}};
constexpr std::array kSortService{
    std::pair{ConversationSortStrategy::unreadThenRecency, u"sort_by_unread_count"},
    std::pair{ConversationSortStrategy::lastInFirstOut, u"sort_by_created_at"}};
constexpr std::array kSortPreference{
    std::pair{ConversationSortStrategy::unreadThenRecency, u"unreadThenRecency"},
    std::pair{ConversationSortStrategy::lastInFirstOut, u"lastInFirstOut"}};
// These codes are also what the language sink is given when a choice is applied.
constexpr std::array kLanguageService{std::pair{AppLanguageOption::international, u"en"},
                                      std::pair{AppLanguageOption::myanmar, u"my"}};
constexpr std::array kLanguagePreference{
    std::pair{AppLanguageOption::international, u"international"},
    std::pair{AppLanguageOption::myanmar, u"myanmar"}};

} // namespace

// The overloads share one name, so generic code can take the address of serviceValue and let the
// enum in the pointer type pick the right one.
QString SettingChoiceText::serviceValue(AppInterfaceTheme theme)
{
    return nameOfChoice(kThemeService, theme);
}
QString SettingChoiceText::serviceValue(AppFontSize size)
{
    return nameOfChoice(kFontService, size);
}
QString SettingChoiceText::serviceValue(ConversationSortStrategy strategy)
{
    return nameOfChoice(kSortService, strategy);
}
QString SettingChoiceText::serviceValue(AppLanguageOption language)
{
    return nameOfChoice(kLanguageService, language);
}

// Overloads cannot differ by return type alone, so each reader carries its setting in its name.
std::optional<AppInterfaceTheme> SettingChoiceText::themeFromService(const QString &text)
{
    return choiceNamed(kThemeService, text);
}
std::optional<AppFontSize> SettingChoiceText::fontSizeFromService(const QString &text)
{
    return choiceNamed(kFontService, text);
}
std::optional<ConversationSortStrategy> SettingChoiceText::sortFromService(const QString &text)
{
    return choiceNamed(kSortService, text);
}
std::optional<AppLanguageOption> SettingChoiceText::languageFromService(const QString &text)
{
    return choiceNamed(kLanguageService, text);
}

QString SettingChoiceText::preferenceName(AppInterfaceTheme theme)
{
    return nameOfChoice(kThemeService, theme);
}
QString SettingChoiceText::preferenceName(AppFontSize size)
{
    return nameOfChoice(kFontPreference, size);
}
QString SettingChoiceText::preferenceName(ConversationSortStrategy strategy)
{
    return nameOfChoice(kSortPreference, strategy);
}
QString SettingChoiceText::preferenceName(AppLanguageOption language)
{
    return nameOfChoice(kLanguagePreference, language);
}

std::optional<AppInterfaceTheme> SettingChoiceText::themeFromPreference(const QString &text)
{
    return choiceNamed(kThemeService, text);
}
std::optional<AppFontSize> SettingChoiceText::fontSizeFromPreference(const QString &text)
{
    return choiceNamed(kFontPreference, text);
}
std::optional<ConversationSortStrategy> SettingChoiceText::sortFromPreference(const QString &text)
{
    return choiceNamed(kSortPreference, text);
}
std::optional<AppLanguageOption> SettingChoiceText::languageFromPreference(const QString &text)
{
    return choiceNamed(kLanguagePreference, text);
}

double SettingChoiceText::textScale(AppFontSize size)
{
    // Without a default label, compilers can warn when an enumerator has no scale.
    switch (size) {
    case AppFontSize::small: return 0.9;
    case AppFontSize::defaultSize: return 1.0;
    case AppFontSize::large: return 1.15;
    case AppFontSize::extraLarge: return 1.3;
    }
    // Reached only for a value outside the enumerators, which then leaves the text at normal size.
    return 1.0;
}

} // namespace tavrin
