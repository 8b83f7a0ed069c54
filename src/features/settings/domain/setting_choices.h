#pragma once

#include <QString>

#include <optional>

namespace tavrin {

enum class AppInterfaceTheme : quint8 { light, dark, system };
enum class AppFontSize : quint8 { small, defaultSize, large, extraLarge };
enum class ConversationSortStrategy : quint8 { unreadThenRecency, lastInFirstOut };
enum class AppLanguageOption : quint8 { international, myanmar };

/// How each choice travels to the service and is kept on the device. Every
/// reader gives none for an unknown text: stored and received values that
/// name nothing read as the default, never as an error.
struct SettingChoiceText {
    [[nodiscard]] static QString serviceValue(AppInterfaceTheme theme);
    [[nodiscard]] static QString serviceValue(AppFontSize size);
    [[nodiscard]] static QString serviceValue(ConversationSortStrategy strategy);
    [[nodiscard]] static QString serviceValue(AppLanguageOption language);

    [[nodiscard]] static std::optional<AppInterfaceTheme> themeFromService(const QString &text);
    [[nodiscard]] static std::optional<AppFontSize> fontSizeFromService(const QString &text);
    [[nodiscard]] static std::optional<ConversationSortStrategy>
    sortFromService(const QString &text);
    [[nodiscard]] static std::optional<AppLanguageOption> languageFromService(const QString &text);

    /// The enumerator's name, as the device's preferences hold it.
    [[nodiscard]] static QString preferenceName(AppInterfaceTheme theme);
    [[nodiscard]] static QString preferenceName(AppFontSize size);
    [[nodiscard]] static QString preferenceName(ConversationSortStrategy strategy);
    [[nodiscard]] static QString preferenceName(AppLanguageOption language);

    [[nodiscard]] static std::optional<AppInterfaceTheme> themeFromPreference(const QString &text);
    [[nodiscard]] static std::optional<AppFontSize> fontSizeFromPreference(const QString &text);
    [[nodiscard]] static std::optional<ConversationSortStrategy>
    sortFromPreference(const QString &text);
    [[nodiscard]] static std::optional<AppLanguageOption>
    languageFromPreference(const QString &text);

    /// The linear text scale of a size: 0.9, 1.0, 1.15, 1.3.
    [[nodiscard]] static double textScale(AppFontSize size);
};

} // namespace tavrin
