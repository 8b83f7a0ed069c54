/*
 * Shows one attachment in a modal viewer: it picks a body by document kind, gets the file from a
 * local path or the file cache, and floats a save button over a PDF with a placed signature. The
 * constructor builds the frame and listens to the signature state, while the body waits for the
 * first show event. Signature changes go through refreshSaveButton(), which sets the button and
 * the pop guard together. Saving and closing are detached coroutines that lend their prompts to
 * the signature notifier and check afterwards that the dialog still exists.
 */
#include "features/document_viewer/presentation/document_viewer_dialog.h"

#include "base_repositories/local_persistence/file_cache_lookup_exception.h"
#include "base_repositories/local_persistence/file_cache_providers.h"
#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/state/provider_container.h"
#include "features/document_viewer/domain/logging.h"
#include "features/document_viewer/presentation/document_viewer_metrics.h"
#include "features/document_viewer/presentation/pdf_document_view.h"
#include "features/document_viewer/presentation/signature_picker_sheet.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/document_views/document_preview_states.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr auto kViewerLogName = u"DocumentViewer";

// A task that is finished at once, for a button callback that has to return one.
QCoro::Task<> viewerDone()
{
    co_return;
}

// A context that is gone counts as a refusal. The arguments are taken by value so that they live
// in the coroutine across the await, where references to the caller's strings could dangle.
QCoro::Task<bool> viewerConfirmSave(QPointer<QWidget> context, QString message, QString confirm,
                                    QString title, QString cancel)
{
    if (!context)
        co_return false;
    ConfirmDialogOptions options;
    options.cancelText = cancel;
    auto asking = showCommonConfirmDialog(context, title, message, confirm, options);
    co_return co_await std::move(asking);
}

// The discard text takes the place of the cancel label. A context that is gone gives no value
// rather than false, so the caller can tell it from an answer.
QCoro::Task<std::optional<bool>> viewerSavePrompt(QPointer<QWidget> context, QString title,
                                                  QString message, QString confirm, QString discard)
{
    if (!context)
        co_return std::nullopt;
    ConfirmDialogOptions options;
    options.cancelText = discard;
    auto asking = showCommonConfirmDialogOrNull(context, title, message, confirm, options);
    co_return co_await std::move(asking);
}

void viewerToast(const QString &text, bool error)
{
    AppToast::Options options;
    options.isError = error;
    options.isSuccess = !error;
    AppToast::show(text, options);
}

} // namespace

// The document kind is settled here once, from the attachment's name and address. It is worked out
// from m_args because arguments has been moved from by then.
DocumentViewerDialog::DocumentViewerDialog(ProviderContainer &container, Arguments arguments,
                                           QWidget *parent)
    : ModalRoute({AppColors::withAlpha(AppColors::black(), 0.25), true, theme().motion.dialog,
                  QEasingCurve::OutCubic, QEasingCurve::OutCubic},
                 parent)
    , m_container(container)
    , m_args(std::move(arguments))
    , m_kind(resolveDocumentKind(m_args.attachment.fileName
                                     ? std::optional<QStringView>(*m_args.attachment.fileName)
                                     : std::nullopt,
                                 m_args.attachment.fileUrl))
    , m_frame(new QWidget(this))
    , m_title(new QLabel)
    , m_body(new QStackedWidget)
    , m_save(nullptr)
{
    setObjectName(u"documentViewerDialog"_s);
    const AppTheme &t = theme();
    m_frame->setObjectName(u"documentViewerFrame"_s);
    // A child widget does not fill its background by default; without this the surface colour set
    // below would not be painted.
    m_frame->setAutoFillBackground(true);
    QPalette palette = m_frame->palette();
    palette.setColor(QPalette::Window, t.scheme.surface);
    m_frame->setPalette(palette);

    auto *header = new QWidget;
    header->setObjectName(u"documentViewerHeader"_s);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(t.spacing.lg, t.spacing.sm, t.spacing.sm, t.spacing.sm);
    m_title->setObjectName(u"documentViewerTitle"_s);
    m_title->setFont(t.font(t.text.titleSmall));
    // An explicit minimum replaces the label's own, which is the width of its text, so a long file
    // name is cut instead of forcing the header wide.
    m_title->setMinimumWidth(40);
    // On the frame's surface colour, readable in the dark theme too.
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, t.scheme.onSurface);
    m_title->setPalette(titlePalette);
    auto *close = new IconTapButton(u"assets/svgs/cross_icon.svg"_s,
                                    QSize(t.iconSize.md, t.iconSize.md), std::nullopt);
    close->setObjectName(u"documentViewerClose"_s);
    // Goes through confirmThenClose() and not straight to close(), so a placed signature is not
    // dropped without a question.
    connect(close, &QAbstractButton::clicked, this, [this] {
        auto task = confirmThenClose();
        startDetached(std::move(task), this, [] {});
    });
    headerRow->addWidget(m_title, 1);
    headerRow->addWidget(close);
    auto *rule = new QWidget;
    rule->setFixedHeight(documentViewerMetrics(theme()).rule);
    rule->setAutoFillBackground(true);
    QPalette rulePalette = rule->palette();
    rulePalette.setColor(QPalette::Window, t.dividerColor);
    rule->setPalette(rulePalette);

    auto *column = new QVBoxLayout(m_frame);
    column->setContentsMargins(QMargins());
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(rule);
    column->addWidget(m_body, 1);

    CommonButton::Options saveLook;
    saveLook.height = 44;
    QPointer<DocumentViewerDialog> self(this);
    // The save runs detached while the button gets a finished task back, so its busy look comes
    // from the signature state by way of refreshSaveButton().
    m_save = new CommonButton(saveLook, [self] {
        if (self) {
            auto task = self->confirmThenSave();
            startDetached(std::move(task), self.data(), [] {});
        }
        return viewerDone();
    });
    // Given a parent but no place in the column layout, so that it floats over the body;
    // layoutPanel() positions it.
    m_save->setParent(m_frame);
    m_save->setObjectName(u"documentViewerSave"_s);
    m_save->hide();

    m_signature = container.listen(signatureProvider,
                                   [this](const SignatureState &) { refreshSaveButton(); });
    // Sets the pop guard from the state as it stands, before a change is reported. No PDF is
    // loaded yet, so the button stays hidden here.
    refreshSaveButton();
}

DocumentViewerDialog::~DocumentViewerDialog() = default;

// Uses the navigator around the context, else the root one, and builds no dialog when there is
// neither. The task ends when the one from pushModal() does, so a caller can await the viewer.
QCoro::Task<> DocumentViewerDialog::show(ProviderContainer &container, QWidget *context,
                                         Arguments arguments)
{
    Navigator *navigator = Navigator::of(context);
    if (!navigator)
        navigator = Navigator::root();
    if (!navigator)
        co_return;
    auto *dialog = new DocumentViewerDialog(container, std::move(arguments));
    auto showing = navigator->pushModal(dialog);
    co_await std::move(showing);
}

void DocumentViewerDialog::showEvent(QShowEvent *event)
{
    ModalRoute::showEvent(event);
    // Built and bound once the route is in its window, so the window's
    // language holds for the body's texts too (failure views among them).
    if (m_textsBound)
        return;
    // Set before the body is built, so a show event raised meanwhile or later cannot build a
    // second body or bind the texts twice.
    m_textsBound = true;
    buildBody();
    refreshSaveButton();
    m_texts = bindView(this, [this] {
        const AppLocalizations &l10n = AppLocalizations::of(this);
        // A missing name and an empty one both end in the localized fallback. The tooltip repeats
        // the title in full for when the header cuts it.
        const QString name = m_args.attachment.fileName.value_or(QString());
        m_title->setText(name.isEmpty() ? l10n.docViewerFile() : name);
        m_title->setToolTip(name.isEmpty() ? l10n.docViewerFile() : name);
        m_save->setLabel(m_args.saveMode == DocumentSaveMode::SendCopy ? l10n.docViewerSend()
                                                                       : l10n.docViewerSave());
    });
}

// The frame fills the route and the button keeps 24 pixels from its right and bottom edges. In a
// frame of 800 by 600, a button of 120 by 44 has its top left corner at 656, 532.
void DocumentViewerDialog::layoutPanel()
{
    m_frame->setGeometry(rect());
    const QSize hint = m_save->sizeHint();
    m_save->setGeometry(m_frame->width() - hint.width() - 24,
                        m_frame->height() - hint.height() - 24, hint.width(), hint.height());
    // The body is a sibling that covers the same area, so the button has to stay above it to be
    // seen and clicked.
    m_save->raise();
}

// Looks at the signature alone, not at delivery or the loaded file, so it can be true while the
// save button is hidden.
bool DocumentViewerDialog::hasUnsavedSignature() const
{
    const SignatureState &s = m_container.read(signatureProvider.notifier()).state();
    return s.placed && !s.isExported;
}

// Has no value until showPdfFile() has received a path, so it also serves as the test for whether
// there is a PDF to save.
std::optional<QString> DocumentViewerDialog::loadedPdf() const
{
    return m_kind == DocumentKind::Pdf ? m_pdfPath : std::nullopt;
}

// A non-empty local path is used directly, without asking the cache. Otherwise a loading indicator
// stands in the body until the cache provider reports a path or a failure.
void DocumentViewerDialog::buildBody()
{
    const AppLocalizations *l10n = &AppLocalizations::of(this);
    const Attachment &a = m_args.attachment;
    switch (m_kind) {
    case DocumentKind::Pdf: {
        if (a.localPath && !a.localPath->isEmpty()) {
            showPdfFile(AsyncValue<QString>::data(*a.localPath));
            return;
        }
        m_body->addWidget(AppLoadingIndicator::centered());
        // Called at once with the current value, since a file that is already cached may bring no
        // later change and the indicator would then stay.
        m_file = m_container.listen(
            cachedFileProvider(a.fileUrl), [this](const AsyncValue<QString> &v) { showPdfFile(v); },
            FireImmediately::Yes);
        return;
    }
    case DocumentKind::WordDocument:
    case DocumentKind::Spreadsheet:
    case DocumentKind::Video: {
        // Decided from the size alone: a file too large is never fetched.
        // Videos have no such limit; they too play from the local copy only.
        if (m_kind != DocumentKind::Video && a.size && *a.size > kPreviewSizeLimit) {
            // Reached only with a known size above the limit; an attachment that gives no size
            // goes on to the steps below.
            showFailure(l10n->docViewerTooLarge(), {});
            return;
        }
        if (a.localPath && !a.localPath->isEmpty()) {
            showOtherKind(*a.localPath);
            return;
        }
        m_body->addWidget(AppLoadingIndicator::centered());
        m_file = m_container.listen(
            cachedFileProvider(a.fileUrl),
            [this](const AsyncValue<QString> &v) {
                // Loading leaves the present view where it is. Past this point a missing value is
                // treated as a failed fetch.
                if (v.isLoading())
                    return;
                if (const QString *path = v.value())
                    showOtherKind(*path);
                else
                    showFetchFailure(v);
            },
            FireImmediately::Yes);
        return;
    }
    case DocumentKind::Unsupported: showFailure(std::nullopt, {}); return;
    }
}

// The retry is left empty where a second attempt could not change the outcome, as with a file over
// the size limit.
void DocumentViewerDialog::showFailure(std::optional<QString> detail, std::function<void()> retry)
{
    // Made inside the body, so that its texts follow the window's language.
    auto *view = new DocumentPreviewErrorView(std::move(detail), std::move(retry), m_body);
    m_body->addWidget(view);
    m_body->setCurrentWidget(view);
}

void DocumentViewerDialog::showPdfFile(const AsyncValue<QString> &file)
{
    // Once the PDF view exists, later reports from the provider are ignored, so the open document
    // is not replaced. After a failure m_pdf is still null, so a retry can get through.
    if (file.isLoading() || m_pdf)
        return;
    if (const QString *path = file.value()) {
        m_pdfPath = *path;
        PdfDocumentView::Options options;
        options.filePath = *path;
        options.fileName = m_args.attachment.fileName.value_or(QString());
        options.allowsDownload = m_args.allowsDownload;
        options.maySign = m_args.maySign;
        options.watermarkName = m_args.watermarkName;
        options.spotlightOnly = m_args.spotlightOnly;
        ProviderContainer *container = &m_container;
        QPointer<DocumentViewerDialog> self(this);
        // The dialog is checked first because it is both the context the picker opens on and the
        // owner the detached task is tied to.
        options.openSignaturePicker = [container, self](int page, QSizeF size) {
            if (!self)
                return;
            auto task = SignaturePickerSheet::open(*container, self, page, size);
            startDetached(std::move(task), self.data(), [] {});
        };
        m_pdf = new PdfDocumentView(m_container, std::move(options));
        m_body->addWidget(m_pdf);
        m_body->setCurrentWidget(m_pdf);
        // loadedPdf() has a value from here on, so a signature that is already placed can now
        // bring up the button.
        refreshSaveButton();
        return;
    }
    showFetchFailure(file);
}

void DocumentViewerDialog::showOtherKind(const QString &filePath)
{
    if (m_otherBody)
        return;
    const Attachment &a = m_args.attachment;
    // A local copy, so the factory reference chosen below stays valid until the body has been
    // made. The last branch stands for video, as buildBody() calls this method only for the three
    // kinds.
    const DocumentBodyFactories factories = m_container.read(documentBodyFactoriesProvider);
    const DocumentBodyFactory &factory =
        m_kind == DocumentKind::WordDocument  ? factories.wordDocument
        : m_kind == DocumentKind::Spreadsheet ? factories.spreadsheet
                                              : factories.video;
    // An empty factory means that no body is registered for this kind. The user then sees a
    // failure view without a retry, and m_otherBody stays null.
    if (!factory) {
        showFailure(AppLocalizations::of(this).docViewerFormatNotSupported(), {});
        return;
    }
    DocumentBodyInput input;
    input.attachment = a;
    input.filePath = filePath;
    input.source = filePath;
    input.watermarkName = m_args.watermarkName;
    m_otherBody = factory(m_container, std::move(input));
    m_body->addWidget(m_otherBody);
    m_body->setCurrentWidget(m_otherBody);
}

// Only a cache lookup failure puts its own message on the view. Another failure goes to the log
// and the view gets no detail; without a failure object there is nothing to log either.
void DocumentViewerDialog::showFetchFailure(const AsyncValue<QString> &file)
{
    std::optional<QString> detail;
    if (!file.failure()) {
        detail = std::nullopt;
    } else if (const auto *lookup = file.failure()->as<FileCacheLookupException>()) {
        detail = lookup->message();
    } else {
        devWarn(lcDocumentViewer(), kViewerLogName,
                u"Document fetch failed: "_s + failureLogText(*file.failure()));
    }
    ProviderContainer *container = &m_container;
    const QString url = m_args.attachment.fileUrl;
    // Retrying only invalidates the provider; the new result comes in through the listener held in
    // m_file, which then swaps the view. The lambda captures the container and the address, not
    // the dialog.
    showFailure(detail, [container, url] { container->invalidate(cachedFileProvider(url)); });
}

void DocumentViewerDialog::refreshSaveButton()
{
    const SignatureState &s = m_container.read(signatureProvider.notifier()).state();
    // Four conditions must hold: a PDF, a way to deliver it, a placed signature and a loaded file.
    // An exported signature does not hide the button by itself.
    const bool shown = m_kind == DocumentKind::Pdf && m_args.delivery && s.placed && loadedPdf();
    m_save->setVisible(shown);
    m_save->setLoading(s.isSigning || s.isReplacing);
    // No layout manages the button, so it has to be placed by hand whenever it is shown.
    if (shown)
        layoutPanel();
    // Back and Escape may close the viewer only while nothing is unsaved.
    if (hasUnsavedSignature()) {
        QPointer<DocumentViewerDialog> self(this);
        setPopGuard([self] {
            if (!self)
                return;
            auto task = self->confirmThenClose();
            startDetached(std::move(task), self.data(), [] {});
        });
    } else {
        // An empty guard lifts the one set earlier, for instance once the signature has been
        // exported.
        setPopGuard({});
    }
}

// Does nothing without a loaded PDF and a delivery. The notifier receives the prompt as a callback
// and decides when to ask; this method only words the question and reports the outcome.
QCoro::Task<> DocumentViewerDialog::confirmThenSave()
{
    QPointer<DocumentViewerDialog> dialogAlive(this);
    const AppLocalizations *l10n = &AppLocalizations::of(this);
    if (!loadedPdf() || !m_args.delivery)
        co_return;
    const bool sendCopy = m_args.saveMode == DocumentSaveMode::SendCopy;
    QPointer<QWidget> context(this);
    // The texts are copied now because the callback runs later, inside the notifier, and should
    // not have to reach back into the dialog.
    const QString message =
        sendCopy ? l10n->docViewerSendMessage() : l10n->docViewerReplaceMessage();
    const QString confirm = sendCopy ? l10n->docViewerSend() : l10n->docViewerConfirm();
    const QString title = l10n->docViewerAreYouSure();
    const QString cancel = l10n->docViewerCancel();
    SignatureNotifier &notifier = m_container.read(signatureProvider.notifier());
    auto saving = notifier.saveSigned(
        [context, message, confirm, title, cancel] {
            return viewerConfirmSave(context, message, confirm, title, cancel);
        },
        *loadedPdf(), m_args.delivery);
    const bool saved = co_await std::move(saving);
    // The dialog can be deleted during the await, so no member may be used before this check.
    if (!dialogAlive)
        co_return;
    if (saved) {
        viewerToast(sendCopy ? l10n->docViewerSent() : l10n->docViewerSaved(), false);
        close();
        co_return;
    }
    // False alone does not prove a failure; the state is consulted and nothing is shown when it
    // holds none.
    reportSaveFailure();
}

QCoro::Task<> DocumentViewerDialog::confirmThenClose()
{
    // The close button and the pop guard can both start this, and a second call while the question
    // is open would stack another prompt on it.
    if (m_closeRunning)
        co_return;
    m_closeRunning = true;
    QPointer<DocumentViewerDialog> dialogAlive(this);
    const AppLocalizations *l10n = &AppLocalizations::of(this);
    const bool sendCopy = m_args.saveMode == DocumentSaveMode::SendCopy;
    QPointer<QWidget> context(this);
    const QString saveTitle = l10n->docViewerSaveChangesTitle();
    const QString saveMessage = l10n->docViewerSaveChangesMessage();
    const QString saveConfirm = sendCopy ? l10n->docViewerSend() : l10n->docViewerSave();
    const QString discard = l10n->docViewerDiscard();
    const QString discardTitle = l10n->docViewerDiscardTitle();
    const QString discardMessage = l10n->docViewerDiscardMessage();
    const QString cancel = l10n->docViewerCancel();
    SignatureNotifier &notifier = m_container.read(signatureProvider.notifier());
    // The first prompt offers to save or discard, the second confirms the discard. The PDF path is
    // passed on only while the save button is visible, so a viewer that offers no saving hands
    // over no file to save.
    auto asking = notifier.confirmClose(
        [context, saveTitle, saveMessage, saveConfirm, discard] {
            return viewerSavePrompt(context, saveTitle, saveMessage, saveConfirm, discard);
        },
        [context, discardMessage, discard, discardTitle, cancel] {
            return viewerConfirmSave(context, discardMessage, discard, discardTitle, cancel);
        },
        m_save->isVisible() ? loadedPdf() : std::nullopt, m_args.delivery);
    const bool mayClose = co_await std::move(asking);
    if (!dialogAlive)
        co_return;
    // Reset for either answer, so that closing can be tried again after the user chose to stay.
    m_closeRunning = false;
    if (mayClose) {
        // A discarded signature may still count as unsaved in the state, so the guard is lifted
        // before closing.
        setPopGuard({});
        close();
        co_return;
    }
    reportSaveFailure();
}

// Shows at most one toast: a failed rendering comes before a service error. With neither in the
// state, nothing is shown.
void DocumentViewerDialog::reportSaveFailure()
{
    const AppLocalizations *l10n = &AppLocalizations::of(this);
    const SignatureState &s = m_container.read(signatureProvider.notifier()).state();
    if (s.saveRenderFailed) {
        viewerToast(m_args.saveMode == DocumentSaveMode::SendCopy
                        ? l10n->docViewerSendRenderFailed()
                        : l10n->docViewerSaveRenderFailed(),
                    true);
    } else if (s.saveError) {
        viewerToast(AppLocalizationsExt::resolve_api_error(*l10n, *s.saveError), true);
    }
}

} // namespace tavrin

#include "moc_document_viewer_dialog.cpp"
