/*
 * Shows a centred failure message with whichever of the detail, retry and download parts the
 * options carry. The constructor builds the widgets without their translated words and stores a
 * closure that binds them. The first show event runs that closure, so the title and buttons have
 * no text before then.
 */
#include "features/document_viewer/presentation/preview_failure_view.h"

#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace tavrin {

namespace {

// Wraps a plain callback as the task a CommonButton handler returns. The action is taken by value,
// so the coroutine frame owns its copy.
QCoro::Task<> previewFailureRun(std::function<void()> action)
{
    action();
    co_return;
}

} // namespace

const AppLocalizations &documentViewerTexts(const QObject *context)
{
    const AppLocalizations *l10n = AppLocalizations::of(context);
    return l10n ? *l10n : AppLocalizations::forLanguageCode(u"en");
}

// Everything below reads m_options, since the parameter has been moved from. The stretches above
// and below the content keep it vertically centred.
PreviewFailureView::PreviewFailureView(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("previewFailureView"));
    const AppTheme &t = theme();
    auto *column = new QVBoxLayout(this);
    column->addStretch(1);
    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("previewFailureTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(t.font(t.text.titleMedium));
    column->addWidget(title);
    QLabel *detail = nullptr;
    // Tests whether a detail was given, not whether it has text: an empty string still adds a
    // label.
    if (m_options.detail) {
        detail = new QLabel(*m_options.detail, this);
        detail->setObjectName(QStringLiteral("previewFailureDetail"));
        detail->setAlignment(Qt::AlignCenter);
        detail->setWordWrap(true);
        detail->setFont(t.font(t.text.bodySmall));
        column->addWidget(detail);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    CommonButton *retry = nullptr;
    CommonButton *download = nullptr;
    if (m_options.retry) {
        retry = new CommonButton(CommonButton::Options{},
                                 [action = m_options.retry] { return previewFailureRun(action); });
        retry->setObjectName(QStringLiteral("previewFailureRetry"));
        buttons->addWidget(retry);
    }
    if (m_options.download) {
        download = new CommonButton(CommonButton::Options{}, [action = m_options.download] {
            return previewFailureRun(action);
        });
        download->setObjectName(QStringLiteral("previewFailureDownload"));
        buttons->addWidget(download);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    // A button whose action is absent is captured as null, hence the checks before each label is
    // set.
    m_bindTexts = [this, title, retry, download] {
        bindTexts(this, [title, retry, download](const AppLocalizations &l10n) {
            title->setText(l10n.docViewerCouldNotPreview());
            if (retry)
                retry->setLabel(l10n.docViewerRetry());
            if (download)
                download->setLabel(l10n.docViewerDownload());
        });
    };
}

// The exchange empties m_bindTexts before the closure runs, so hiding and showing the view again
// does not bind the texts a second time.
void PreviewFailureView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Bound once the view is in its window, so the window's language holds.
    if (auto bind = std::exchange(m_bindTexts, {}))
        bind();
}

} // namespace tavrin
