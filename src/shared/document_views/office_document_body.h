#pragma once

#include "core/state/subscription.h"
#include "core/types/failure.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace tavrin {

class AppLocalizations;
class ProviderContainer;

/// The detail the viewer shows for a document that cannot be previewed:
/// password-protected, too large, a format that is not supported, or damaged.
[[nodiscard]] QString documentFailureText(const Failure &failure, const AppLocalizations &l10n);

/// The viewer's body for a local word-processor or spreadsheet file: a
/// spinner while the file is parsed on a worker, then the view, or the error
/// view with the reason (the parse always settles, so the spinner always
/// goes). The parse is kept while the body is shown.
class OfficeDocumentBody final : public QWidget {
    Q_OBJECT
public:
    enum class Kind : quint8 { WordDocument, Spreadsheet };

    OfficeDocumentBody(ProviderContainer &container, Kind kind, QString filePath,
                       std::optional<QString> watermarkName, QWidget *parent = nullptr);
    ~OfficeDocumentBody() override;

    /// The view shown now: the spinner, the document or the error view.
    [[nodiscard]] QWidget *content() const { return m_content; }
    [[nodiscard]] bool isLoading() const { return m_loading; }

private:
    void render();
    void showContent(QWidget *content);

    ProviderContainer &m_container;
    Kind m_kind;
    QString m_filePath;
    std::optional<QString> m_watermarkName;
    QWidget *m_content = nullptr;
    bool m_loading = true;
    Subscription m_subscription;
};

/// The bodies the document viewer creates for each Office kind.
[[nodiscard]] OfficeDocumentBody *createDocxBody(ProviderContainer &container, QString filePath,
                                                 std::optional<QString> watermarkName,
                                                 QWidget *parent = nullptr);
[[nodiscard]] OfficeDocumentBody *createSpreadsheetBody(ProviderContainer &container,
                                                        QString filePath,
                                                        std::optional<QString> watermarkName,
                                                        QWidget *parent = nullptr);

} // namespace tavrin
