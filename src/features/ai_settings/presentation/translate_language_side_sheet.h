#pragma once

#include "core/state/subscription.h"
#include "features/ai_settings/domain/text_translation.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;
class CommonSearchField;
class ProviderContainer;
class SharedPrefUtils;

/// The preference holding the language last translated into successfully.
inline constexpr QLatin1StringView kTranslateLanguageKey{"translate_language"};

/// Chooses the language a text is translated into: the service's languages
/// with their flags and a search, the last one used preselected. "Translate"
/// hands the code to the caller's work; the sheet closes, and remembers the
/// choice, only when that work succeeded. UI thread.
class TranslateLanguageSideSheet final : public QWidget {
    Q_OBJECT
public:
    /// The caller's work: true when the text was translated.
    using Submit = std::function<QCoro::Task<bool>(QString code)>;

    /// The chosen code once the work succeeded; none when the sheet was closed.
    [[nodiscard]] static QCoro::Task<std::optional<QString>>
    open(QWidget *context, ProviderContainer &container, Submit submit,
         std::optional<QString> title = std::nullopt);

    TranslateLanguageSideSheet(ProviderContainer &container, Submit submit,
                               std::optional<QString> title, QWidget *parent = nullptr);
    ~TranslateLanguageSideSheet() override;

    [[nodiscard]] std::optional<QString> selectedCode() const { return m_selected; }
    void setQuery(const QString &query);
    void selectLanguage(const QString &code);

private:
    void showLanguages(const AsyncValue<QList<TranslationLanguage>> &languages);
    void rebuildRows();
    void refreshSubmit();
    [[nodiscard]] QCoro::Task<> submit();
    [[nodiscard]] bool canSubmit() const;

    ProviderContainer &m_container;
    Submit m_submit;
    QString m_query;
    std::optional<QString> m_selected;
    QList<TranslationLanguage> m_languages;
    bool m_loaded = false;
    bool m_submitting = false;
    CommonSearchField *m_search = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QLabel *m_message = nullptr;
    CommonButton *m_translate = nullptr;
    Subscription m_languagesSub;
};

} // namespace tavrin
