#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace tavrin {

class AppLocalizations;

/// The texts in effect for `context`, English where no scope is set, so that
/// no prompt or toast of the viewer goes without its words.
[[nodiscard]] const AppLocalizations &documentViewerTexts(const QObject *context);

/// "Could not preview this file" with an optional detail and optional Retry
/// and Download buttons (each shown only when its action is given).
class PreviewFailureView final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<QString> detail;
        std::function<void()> retry;
        std::function<void()> download;
    };
    explicit PreviewFailureView(Options options, QWidget *parent = nullptr);

    [[nodiscard]] std::optional<QString> detail() const { return m_options.detail; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    Options m_options;
    std::function<void()> m_bindTexts;
};

} // namespace tavrin
