/*
 * Lists the saved signatures in a sheet, renders the chosen one to a PNG and hands it to the
 * signature notifier for one page. Two container subscriptions drive it: the list provider
 * rebuilds the body through render(), and the signature provider updates the row veils and reports
 * failures. A click on a row runs place(), which closes the sheet on success and leaves it open on
 * failure. The rows are thrown away on each rebuild, so nothing that outlives a rebuild may hold
 * on to one.
 */
#include "features/document_viewer/presentation/signature_picker_sheet.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "features/document_viewer/domain/logging.h"
#include "features/document_viewer/domain/signature_notifier.h"
#include "features/document_viewer/presentation/document_viewer_metrics.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The height of a rendered signature's letters: the placed image is scaled
// onto the page, so this only sets its sharpness.
constexpr int kSignatureInkPixels = 96;

// A task that is already finished, for a button handler whose work is done synchronously.
QCoro::Task<> pickerDone()
{
    co_return;
}

// Gives the synchronous renderer the task form that placeTemplate's callback returns. The text is
// taken by value, so the coroutine frame keeps its own copy.
QCoro::Task<Result<QByteArray>> pickerRenderTask(QString content)
{
    co_return renderSignaturePng(content);
}

// One saved signature: its name and a preview of its text; veiled while it is
// being prepared.
class PickerRow final : public QAbstractButton {
public:
    PickerRow(Signature signature, QWidget *parent)
        : QAbstractButton(parent)
        , m_signature(std::move(signature))
    {
        setObjectName(u"signaturePickerRow-"_s + m_signature.id);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(documentViewerMetrics(theme()).signatureRow);
        setAccessibleName(m_signature.name);
    }

    [[nodiscard]] const Signature &signature() const { return m_signature; }
    // Does nothing when the state is unchanged. A new row already counts as not preparing, so
    // passing false does not hide its spinner; hideSpinner() has to do that first.
    void setPreparing(bool preparing)
    {
        if (preparing == m_preparing)
            return;
        m_preparing = preparing;
        m_spinner->setVisible(preparing);
        update();
    }
    [[nodiscard]] bool isPreparing() const { return m_preparing; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const AppTheme &t = theme();
        const auto &colors = appColors(t);
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(colors.cardBorder, 1));
        painter.setBrush(t.scheme.surface);
        painter.drawRoundedRect(card, t.radius.md, t.radius.md);
        painter.setPen(colors.primaryText);
        painter.setFont(t.font(t.text.titleSmall));
        painter.drawText(card.adjusted(12, 8, -12, 0), Qt::AlignLeft | Qt::AlignTop,
                         m_signature.name);
        QFont ink = t.font(t.text.titleLarge);
        ink.setItalic(true);
        painter.setFont(ink);
        // The 24 taken from the width are the 12 pixel margins on both sides. A row 300 wide has a
        // card of 299, so its text is elided at 275.
        painter.drawText(card.adjusted(12, 30, -12, -8), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(ink).elidedText(signaturePlainText(m_signature.content),
                                                      Qt::ElideRight, int(card.width()) - 24));
        // Painted last so that it fades the name and the preview alike. The spinner is a child
        // widget and therefore appears above the veil.
        if (m_preparing)
            painter.fillRect(card, AppColors::withAlpha(t.scheme.surface, 0.6));
    }
    // The spinner is in no layout, so it is centred by hand at every size change.
    void resizeEvent(QResizeEvent *) override
    {
        m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    }

private:
    Signature m_signature;
    bool m_preparing = false;
    AppLoadingIndicator *m_spinner = new AppLoadingIndicator(24, std::nullopt, 3, this);

public:
    void hideSpinner() { m_spinner->hide(); }
};

} // namespace

// Draws the text on a transparent image, crops it to the inked pixels and encodes it as PNG. Text
// that is empty, or that leaves no visible pixel, gives a Failure.
Result<QByteArray> renderSignaturePng(const QString &content)
{
    const QString text = signaturePlainText(content);
    if (text.isEmpty())
        return Failure{u"Signature preview could not be rendered"_s};
    QFont font(u"URW Chancery L"_s);
    font.setStyleHint(QFont::Cursive);
    font.setItalic(true);
    font.setPixelSize(kSignatureInkPixels);
    const QFontMetricsF metrics(font);
    const QRectF bounds = metrics.boundingRect(text);
    QImage image((bounds.size() + documentViewerMetrics(theme()).signatureImagePad).toSize(),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(font);
        painter.setPen(AppColors::inkText());
        // boundingRect() is relative to the baseline start, so its top is usually negative.
        // Subtracting it puts the bounds at (20, 20): with left -3 and top -70 the baseline starts
        // at (23, 90). The 20 pixel margin catches ink that reaches outside the bounds.
        painter.drawText(QPointF(20 - bounds.left(), 20 - bounds.top()), text);
    }
    // Trim the empty margins so the placed box is the ink's own.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    // The limits start inverted, so the first pixel with any alpha sets all four. The painter's
    // scope has closed by now, so drawing is finished before the pixels are read.
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) > 0) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    }
    // right is still -1 only if no pixel was inked, and there is then nothing to crop.
    if (right < 0)
        return Failure{u"Signature preview could not be rendered"_s};
    // A QRect made from two points includes both. Ink in columns 18 to 300 and rows 15 to 90 gives
    // an image of 283 by 76.
    const QImage trimmed = image.copy(QRect(QPoint(left, top), QPoint(right, bottom)));
    QByteArray png;
    QBuffer sink(&png);
    sink.open(QIODevice::WriteOnly);
    trimmed.save(&sink, "PNG");
    return Result<QByteArray>::success(png);
}

SignaturePickerSheet::SignaturePickerSheet(ProviderContainer &container, int pageIndex,
                                           QSizeF pageSize, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_pageIndex(pageIndex)
    , m_pageSize(pageSize)
    , m_body(new QStackedWidget(this))
{
    setObjectName(u"signaturePickerSheet"_s);
    const AppTheme &t = theme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(SpacingTokens::all(t.spacing.xxl));
    column->setSpacing(t.spacing.lg);
    auto *title = new QLabel(this);
    title->setObjectName(u"signaturePickerTitle"_s);
    QFont titleFont = t.font(t.text.titleMedium);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    column->addWidget(title);
    column->addWidget(m_body, 1);
    m_title = title;
    // A plain widget does not paint its own background; with this set, the Window colour below
    // fills the sheet.
    setAutoFillBackground(true);
    QPalette sheetPalette = palette();
    sheetPalette.setColor(QPalette::Window, t.scheme.surface);
    sheetPalette.setColor(QPalette::WindowText, appColors(t).primaryText);
    setPalette(sheetPalette);

    // Fires at once, so the body has a page before the sheet is first shown. m_body and its layout
    // must exist by this point.
    m_list = container.listen(
        signatureListProvider, [this](const AsyncValue<QList<Signature>> &v) { render(v); },
        FireImmediately::Yes);
    m_signatures = container.listen(signatureProvider, [this](const SignatureState &s) {
        refreshVeils();
        // The toast appears only on the change from not failed to failed. Later state changes that
        // still carry the flag do not repeat it.
        if (s.placementFailed && !m_lastFailed) {
            const AppLocalizations *l10n = &AppLocalizations::of(this);
            AppToast::Options error;
            error.isError = true;
            AppToast::show(l10n ? l10n->signaturePlaceFailed() : QString(), error);
        }
        m_lastFailed = s.placementFailed;
    });
}

SignaturePickerSheet::~SignaturePickerSheet() = default;

// Replaces the whole body with one of four pages: empty note, rows, error or loading. A list that
// is reloading shows the indicator even when it still carries an earlier value or error.
void SignaturePickerSheet::render(const AsyncValue<QList<Signature>> &list)
{
    // removeWidget() does not delete the page. deleteLater() is used because a rebuild can start
    // from a click inside that very page, such as Retry, whose button must survive until its
    // handler returns.
    while (m_body->count() > 0) {
        QWidget *old = m_body->widget(0);
        m_body->removeWidget(old);
        old->deleteLater();
    }
    // Cleared before anything is rebuilt, so that refreshVeils() does not reach rows waiting for
    // deletion; the pages without rows leave it null.
    m_rows = nullptr;
    const AppTheme &t = theme();
    const AppLocalizations *l10n = &AppLocalizations::of(this);
    if (const QList<Signature> *signatures = list.value(); signatures && !list.isLoading()) {
        if (signatures->isEmpty()) {
            auto *empty = new QWidget;
            empty->setObjectName(u"signaturePickerEmpty"_s);
            auto *c = new QVBoxLayout(empty);
            c->addStretch(1);
            auto *headline = new QLabel(l10n ? l10n->signatureNone() : QString());
            QFont f = t.font(t.text.titleMedium);
            f.setWeight(QFont::DemiBold);
            headline->setFont(f);
            headline->setAlignment(Qt::AlignCenter);
            auto *hint = new QLabel(l10n ? l10n->signatureNoneHint() : QString());
            hint->setFont(t.font(t.text.bodySmall));
            hint->setAlignment(Qt::AlignCenter);
            hint->setWordWrap(true);
            c->addWidget(headline);
            c->addSpacing(t.spacing.sm);
            c->addWidget(hint);
            c->addStretch(1);
            m_body->addWidget(empty);
            return;
        }
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        m_rows = new QWidget;
        m_rowsLayout = new QVBoxLayout(m_rows);
        m_rowsLayout->setContentsMargins(QMargins());
        m_rowsLayout->setSpacing(t.spacing.sm);
        for (const Signature &signature : *signatures) {
            auto *row = new PickerRow(signature, m_rows);
            row->hideSpinner();
            // The row is the sender, so the connection ends with it and the captured pointer is
            // not used after that. place() receives a copy of the signature.
            connect(row, &QAbstractButton::clicked, this, [this, row] {
                auto task = place(row->signature());
                startDetached(std::move(task), this, [] {});
            });
            m_rowsLayout->addWidget(row);
        }
        m_rowsLayout->addStretch(1);
        scroll->setWidget(m_rows);
        m_body->addWidget(scroll);
        // Fresh rows start unveiled, so a signature being prepared during a rebuild gets its veil
        // back here.
        refreshVeils();
        return;
    }
    if (list.error() && !list.isLoading()) {
        auto *failed = new QWidget;
        failed->setObjectName(u"signaturePickerError"_s);
        auto *c = new QVBoxLayout(failed);
        c->addStretch(1);
        auto *message = new QLabel(*list.error());
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        c->addWidget(message);
        CommonButton::Options retryLook;
        retryLook.label = l10n ? l10n->docViewerRetry() : QString();
        // The handler captures the container rather than the sheet, since invalidating the list
        // can replace the page it was clicked on.
        ProviderContainer *container = &m_container;
        auto *retry = new CommonButton(retryLook, [container] {
            container->invalidate(signatureListProvider);
            return pickerDone();
        });
        retry->setObjectName(u"signaturePickerRetry"_s);
        c->addWidget(retry, 0, Qt::AlignCenter);
        c->addStretch(1);
        m_body->addWidget(failed);
        return;
    }
    m_body->addWidget(AppLoadingIndicator::centered());
}

// The constructor has already rendered the list once, outside any window. The flag limits the
// second rendering and the text binding to the first show.
void SignaturePickerSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Bound once the sheet is in its window, so the window's language holds;
    // the list is drawn again in it for the same reason.
    if (m_textsBound)
        return;
    m_textsBound = true;
    QLabel *title = m_title;
    m_texts = bindView(
        this, [this, title] { title->setText(AppLocalizations::of(this).pdfAddSignature()); });
    render(m_container.read(signatureListProvider));
}

void SignaturePickerSheet::refreshVeils()
{
    if (!m_rows)
        return;
    // When nothing is being prepared the optional is empty and equals no id, so every row is
    // unveiled.
    const std::optional<QString> preparing =
        m_container.read(signatureProvider.notifier()).state().preparingTemplateId;
    for (PickerRow *row : m_rows->findChildren<PickerRow *>())
        row->setPreparing(preparing == row->signature().id);
}

// The signature is taken by value because the row it came from may be deleted while the task is
// suspended.
QCoro::Task<> SignaturePickerSheet::place(Signature signature)
{
    // The sheet can be closed while the placement runs. The pointer is a local in the coroutine
    // frame, so it can be checked before any member is touched again.
    QPointer<SignaturePickerSheet> sheetAlive(this);
    SignatureNotifier &notifier = m_container.read(signatureProvider.notifier());
    const QString content = signature.content;
    auto placing = notifier.placeTemplate(
        m_pageIndex, m_pageSize, [content] { return pickerRenderTask(content); }, signature.id);
    co_await std::move(placing);
    if (!sheetAlive)
        co_return;
    // On failure the sheet stays open for another choice, and the listener from the constructor
    // shows the toast.
    if (!m_container.read(signatureProvider.notifier()).state().placementFailed)
        closeSheet();
}

// Pops the route that holds this sheet, found from the widget itself, rather than whichever route
// is on top. Without a navigator nothing happens.
void SignaturePickerSheet::closeSheet()
{
    if (Navigator *navigator = Navigator::of(this))
        navigator->popRoute(navigator->routeOf(this));
}

// The sheet is created without a parent and passed to AppSideSheet. The task finishes when the
// awaited showing does.
QCoro::Task<> SignaturePickerSheet::open(ProviderContainer &container, QWidget *context,
                                         int pageIndex, QSizeF pageSize)
{
    auto *sheet = new SignaturePickerSheet(container, pageIndex, pageSize);
    auto showing = AppSideSheet::adaptive(sheet, context);
    co_await std::move(showing);
}

} // namespace tavrin

#include "moc_signature_picker_sheet.cpp"
