#pragma once

#include <QObject>

#include <functional>

namespace tavrin {

class AppLocalizations;

/// The catalogue in effect for a window, or for the whole application when the
/// host is the QApplication. Widgets find it through AppLocalizations::of (or
/// LocalizationScope::of) and re-read their texts when localizationsChanged
/// fires, so a language switch reaches every open window at once.
/// UI thread only.
class LocalizationScope final : public QObject {
    Q_OBJECT

public:
    /// A child of `host`, which it serves together with everything below it.
    /// Starts with the English catalogue.
    explicit LocalizationScope(QObject *host);
    LocalizationScope(QObject *host, const AppLocalizations &initial);
    ~LocalizationScope() override;

    [[nodiscard]] const AppLocalizations &localizations() const { return *m_localizations; }

    /// Emits localizationsChanged when the catalogue differs from the current one.
    void setLocalizations(const AppLocalizations &localizations);

    /// setLocalizations with the catalogue of a saved language code (English
    /// for an empty or unsupported one).
    void setLanguageCode(QStringView code);

    /// Runs `apply` with the current catalogue now and again after every
    /// change, for as long as both this scope and `receiver` live.
    void bind(QObject *receiver, std::function<void(const AppLocalizations &)> apply);

    /// The scope of the nearest object at or above `context` that hosts one;
    /// else the application's; else nullptr.
    [[nodiscard]] static LocalizationScope *of(const QObject *context);

signals:
    void localizationsChanged();

private:
    const AppLocalizations *m_localizations;
};

} // namespace tavrin
