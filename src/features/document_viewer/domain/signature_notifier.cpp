/*
 * Takes a signature from a rendered template through placing, moving and resizing to page export,
 * signing and delivery. Each step copies the current state, changes the copy and publishes it with
 * setState; placements are stored through replacePlaced, which also marks them as not exported.
 * Reading the PDF and building the output run on worker threads with values handed over, and the
 * coroutines check an alive token before they write state after a wait. saveSigned builds on
 * signDocument, and confirmClose on saveSigned, so isSigning and isReplacing are raised one after
 * the other.
 */
#include "features/document_viewer/domain/signature_notifier.h"

#include "core/logging/dev_log.h"
#include "features/document_viewer/domain/logging.h"
#include "features/document_viewer/domain/page_png_renderer.h"
#include "features/document_viewer/domain/signed_pdf_builder.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr auto kSignatureNotifierLogName = u"SignatureNotifier";

std::optional<QByteArray> signatureReadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An empty file gives an engaged but empty array; none is kept for a file that cannot be
    // opened.
    return file.readAll();
}

// Runs on a worker thread and takes everything by value, so it needs nothing from the notifier,
// which may be gone before the job ends.
std::optional<QByteArray> signaturePageJob(QString path, int pageIndex,
                                           std::optional<SignatureAnnotation> annotation)
{
    std::optional<QByteArray> bytes = signatureReadFile(path);
    if (!bytes)
        return std::nullopt;
    return renderPageToPng(std::move(*bytes), pageIndex, std::move(annotation));
}

std::optional<QByteArray> signatureSignJob(QString path, SignedPdfRequest request)
{
    std::optional<QByteArray> bytes = signatureReadFile(path);
    if (!bytes)
        return std::nullopt;
    // signDocument leaves this field unset so that the file is read here, on the worker thread,
    // and not on the UI thread.
    request.documentBytes = std::move(*bytes);
    return buildSignedPdf(std::move(request));
}

QByteArray signatureEncodePng(const QImage &image)
{
    // A null image writes nothing and leaves the array empty, which signDocument treats as a
    // failure.
    QByteArray png;
    QBuffer sink(&png);
    sink.open(QIODevice::WriteOnly);
    image.save(&sink, "PNG");
    return png;
}

} // namespace

SignatureNotifier::SignatureNotifier()
    : StateNotifier<SignatureState>(SignatureState{})
{
}

QCoro::Task<> SignatureNotifier::placeTemplate(int pageIndex, QSizeF page, SignatureRender render,
                                               QString templateId)
{
    // A request made during a rendering is dropped, not queued, and the running one keeps its id.
    if (state().preparingTemplateId)
        co_return;
    // Taken before the first wait and kept in the coroutine's frame, so it can still be asked
    // after the notifier itself is destroyed.
    const AliveToken notifierAlive = m_alive.token();
    {
        SignatureState next = state();
        next.preparingTemplateId = templateId;
        next.placementFailed = false;
        setState(std::move(next));
    }
    std::optional<QString> failure;
    QImage image;
    try {
        auto rendering = render();
        Result<QByteArray> rendered = co_await std::move(rendering);
        if (!notifierAlive)
            co_return;
        if (const Failure *f = rendered.failure()) {
            failure = f->message;
        } else {
            image = QImage::fromData(*rendered.data(), "PNG");
            if (image.isNull())
                failure = u"the rendered signature does not decode"_s;
        }
    } catch (const std::exception &error) {
        // The text goes to the log alone, cut to 200 characters; the state just gets
        // placementFailed.
        failure = QString::fromUtf8(error.what()).left(200);
    }
    // Checked again because a throw from the render skips the check inside the try block.
    if (!notifierAlive)
        co_return;
    if (failure) {
        // A failed or throwing render must never leave the id set: it would
        // refuse every later placement.
        devWarn(lcDocumentViewer(), kSignatureNotifierLogName,
                u"template render failed: "_s + *failure);
        SignatureState next = state();
        next.preparingTemplateId.reset();
        next.placementFailed = true;
        setState(std::move(next));
        co_return;
    }
    SignatureAnnotation annotation;
    annotation.pageIndex = pageIndex;
    // The cast avoids integer division: a 300 by 200 image has ratio 1.5, not 1.
    annotation.aspectRatio = image.height() < 1
                                 ? signature_limits::kFlatImageRatio
                                 : static_cast<double>(image.width()) / image.height();
    // The order counts: the width is fitted from the ratio, and the clamp needs both. On a 600 by
    // 800 page, ratio 0.5 gives width 0.3 and height 0.45, so the first position's y of 0.7 is
    // pulled up to 0.55.
    annotation.widthFraction = signature_limits::fittedWidthFraction(annotation.aspectRatio, page);
    annotation.image = std::move(image);
    annotation.position =
        signature_limits::clampToPage(annotation, signature_limits::kFirstPosition, page);
    replacePlaced(std::move(annotation));
    // Read again after replacePlaced; a copy taken earlier would put the old placement back.
    SignatureState next = state();
    next.preparingTemplateId.reset();
    next.isExported = false;
    setState(std::move(next));
    devLog(lcDocumentViewer(), kSignatureNotifierLogName,
           u"template %1 placed on page %2"_s.arg(templateId).arg(pageIndex));
}

// Stores a placement for template, move and resize alike. Clearing isExported here is what makes
// confirmClose ask again after a change.
void SignatureNotifier::replacePlaced(SignatureAnnotation annotation)
{
    // The earlier placement's image goes with its annotation (implicitly shared).
    SignatureState next = state();
    next.placed = std::move(annotation);
    next.isExported = false;
    setState(std::move(next));
}

void SignatureNotifier::moveTo(QPointF position, QSizeF page)
{
    if (!state().placed)
        return;
    const SignatureAnnotation &placed = *state().placed;
    const QPointF clamped = signature_limits::clampToPage(placed, position, page);
    // Dragging on against a page edge clamps to the same point; returning here keeps isExported
    // and publishes nothing.
    if (clamped == placed.position)
        return;
    replacePlaced(placed.movedTo(clamped));
}

// The delta is added to the current width, so it is the step since the last call, not the distance
// from the start of the drag. The height follows through the ratio, and the corner opposite the
// dragged one stays in place unless the final clamp shifts the box.
void SignatureNotifier::resizeFrom(SignatureCorner corner, QPointF delta, QSizeF page)
{
    if (!state().placed || page.width() <= 0 || page.height() <= 0)
        return;
    const SignatureAnnotation placed = *state().placed;
    // Pulling a left corner to the left enlarges the box, hence the changed sign: -60 on a page
    // 600 wide gives +0.1.
    const double d = (isLeftCorner(corner) ? -delta.x() : delta.x()) / page.width();
    const double maxWidth = signature_limits::maxWidthFraction(placed.aspectRatio, page);
    // A very tall signature has a maximum below the minimum; the maximum wins,
    // so it never grows past 90 % of the page's height.
    const double width =
        std::min(std::max(placed.widthFraction + d, signature_limits::kMinWidth), maxWidth);
    if (width == placed.widthFraction)
        return;
    const SignatureAnnotation resized = placed.resizedTo(width);
    // A left corner moves x by the growth so that the right edge stays: from x 0.5 and width 0.3
    // to x 0.4 and width 0.4, the edge remains at 0.8. The y below does the same for the bottom
    // edge, using heights.
    const double x = isLeftCorner(corner) ? placed.position.x() - (width - placed.widthFraction)
                                          : placed.position.x();
    const double y =
        isTopCorner(corner)
            ? placed.position.y() - (resized.heightFractionOn(page) - placed.heightFractionOn(page))
            : placed.position.y();
    commitResize(resized.movedTo(QPointF(x, y)), page);
}

// The width is worked out from startWidth and not from the current width, so repeated calls in one
// gesture do not compound. Half of the growth goes to each side: with start and current width 0.3,
// x 0.4 and scale 1.5, the width becomes 0.45 and x 0.325, and the centre stays at 0.55.
void SignatureNotifier::scaleAboutCentre(QSizeF page, double scale, double startWidth)
{
    if (!state().placed || page.width() <= 0 || page.height() <= 0)
        return;
    const SignatureAnnotation placed = *state().placed;
    const double maxWidth = signature_limits::maxWidthFraction(placed.aspectRatio, page);
    const double width =
        std::min(std::max(startWidth * scale, signature_limits::kMinWidth), maxWidth);
    if (width == placed.widthFraction)
        return;
    const SignatureAnnotation resized = placed.resizedTo(width);
    const double x = placed.position.x() - (width - placed.widthFraction) / 2;
    const double y =
        placed.position.y() - (resized.heightFractionOn(page) - placed.heightFractionOn(page)) / 2;
    commitResize(resized.movedTo(QPointF(x, y)), page);
}

// Clamps after the resize because the limits depend on the new size. A box at x 0.7 that grows
// from 0.3 to 0.4 wide is moved left to 0.6.
void SignatureNotifier::commitResize(const SignatureAnnotation &annotation, QSizeF page)
{
    replacePlaced(
        annotation.movedTo(signature_limits::clampToPage(annotation, annotation.position, page)));
}

// A rendering still under way is not cancelled; it places its signature when it finishes.
void SignatureNotifier::remove()
{
    SignatureState next = state();
    next.placed.reset();
    next.isExported = false;
    setState(std::move(next));
}

QCoro::Task<std::optional<QByteArray>> SignatureNotifier::buildPagePng(QString filePath,
                                                                       int pageIndex)
{
    const AliveToken notifierAlive = m_alive.token();
    {
        SignatureState next = state();
        next.exportingPageIndex = pageIndex;
        setState(std::move(next));
    }
    // A copy of the placement as it is now; moving the signature during the export does not alter
    // the running job. It stays empty for a page without the signature, which is then rendered
    // plain.
    std::optional<SignatureAnnotation> annotation;
    if (state().placed && state().placed->pageIndex == pageIndex)
        annotation = state().placed;
    auto job =
        QtConcurrent::run(signaturePageJob, std::move(filePath), pageIndex, std::move(annotation));
    std::optional<QByteArray> png = co_await std::move(job);
    if (!png)
        devWarn(lcDocumentViewer(), kSignatureNotifierLogName,
                u"page export failed for page %1"_s.arg(pageIndex));
    // The notifier's end skips the state change alone; the bytes still go to the caller.
    if (notifierAlive) {
        SignatureState next = state();
        next.exportingPageIndex.reset();
        setState(std::move(next));
    }
    co_return png;
}

// buildPagePng does not set isExported, so an export counts once it is reported here. Other pages
// are ignored because they do not carry the placement, and confirmClose would otherwise let it go
// without a question.
void SignatureNotifier::markExported(int pageIndex)
{
    if (!state().placed || state().placed->pageIndex != pageIndex)
        return;
    SignatureState next = state();
    next.isExported = true;
    setState(std::move(next));
}

QCoro::Task<std::optional<QByteArray>> SignatureNotifier::signDocument(QString filePath)
{
    if (!state().placed || state().isSigning || state().isReplacing)
        co_return std::nullopt;
    const AliveToken notifierAlive = m_alive.token();
    // What is signed is the placement at this moment; later moves do not reach the job.
    const SignatureAnnotation placed = *state().placed;
    {
        SignatureState next = state();
        next.isSigning = true;
        setState(std::move(next));
    }
    std::optional<QByteArray> signedPdf;
    const QByteArray png = signatureEncodePng(placed.image);
    // An encoding failure must not return early: the end of the method has to clear isSigning, or
    // later signing and saving would be refused.
    if (png.isEmpty()) {
        devWarn(lcDocumentViewer(), kSignatureNotifierLogName,
                u"signature re-encode produced no bytes"_s);
    } else {
        SignedPdfRequest request;
        request.aspectRatio = placed.aspectRatio;
        request.pageIndex = placed.pageIndex;
        request.positionX = placed.position.x();
        request.positionY = placed.position.y();
        request.signaturePng = png;
        request.widthFraction = placed.widthFraction;
        auto job = QtConcurrent::run(signatureSignJob, std::move(filePath), std::move(request));
        signedPdf = co_await std::move(job);
        if (!signedPdf)
            devWarn(lcDocumentViewer(), kSignatureNotifierLogName,
                    u"signing failed for page %1"_s.arg(placed.pageIndex));
    }
    if (notifierAlive) {
        SignatureState next = state();
        next.isSigning = false;
        setState(std::move(next));
    }
    co_return signedPdf;
}

QCoro::Task<bool> SignatureNotifier::saveSigned(SignatureConfirm confirm, QString filePath,
                                                SignedPdfDelivery deliver)
{
    if (!state().placed || state().isSigning || state().isReplacing)
        co_return false;
    const AliveToken notifierAlive = m_alive.token();
    auto asking = confirm();
    const bool agreed = co_await std::move(asking);
    if (!agreed || !notifierAlive)
        co_return false;
    {
        // The old errors are cleared after consent, so refusing the question leaves them in the
        // state.
        SignatureState next = state();
        next.saveError.reset();
        next.saveRenderFailed = false;
        setState(std::move(next));
    }
    // signDocument repeats the checks made before the question. If the signature was removed while
    // the question was open, it returns none and the save ends with saveRenderFailed.
    auto signing = signDocument(std::move(filePath));
    std::optional<QByteArray> signedPdf = co_await std::move(signing);
    if (!notifierAlive)
        co_return false;
    if (!signedPdf) {
        SignatureState next = state();
        next.saveRenderFailed = true;
        setState(std::move(next));
        co_return false;
    }
    {
        // Raised after signDocument has finished, because signDocument refuses to run while
        // isReplacing is set.
        SignatureState next = state();
        next.isReplacing = true;
        setState(std::move(next));
    }
    std::optional<Failure> failure;
    try {
        auto delivering = deliver(std::move(*signedPdf));
        Result<std::monostate> delivered = co_await std::move(delivering);
        if (const Failure *f = delivered.failure())
            failure = *f;
    } catch (const std::exception &error) {
        // Reported like a failed delivery, so the user sees it and can try again.
        devWarn(lcDocumentViewer(), kSignatureNotifierLogName,
                u"delivery threw: "_s + QString::fromUtf8(error.what()).left(200));
        failure = Failure{QString::fromLatin1(kSignedCopyThrownErrorKey)};
    }
    if (!notifierAlive)
        co_return false;
    // The end of isReplacing and the outcome are published together, so listeners do not see a
    // finished delivery without its result. After a failure the placement stays for another try.
    SignatureState next = state();
    next.isReplacing = false;
    if (failure) {
        next.saveError = failure->message;
        setState(std::move(next));
        co_return false;
    }
    next.placed.reset();
    next.isExported = false;
    setState(std::move(next));
    co_return true;
}

// Nothing placed, or a placement already exported, closes without a question. Otherwise the answer
// decides, and a save that fails or is refused keeps the viewer open.
QCoro::Task<bool> SignatureNotifier::confirmClose(SignatureSavePrompt savePrompt,
                                                  SignatureConfirm discardPrompt,
                                                  std::optional<QString> filePath,
                                                  SignedPdfDelivery deliver)
{
    if (!state().placed || state().isExported)
        co_return true;
    // Without a file or a delivery function there is no way to save, so the user is asked about
    // discarding alone.
    if (!filePath || !deliver) {
        auto asking = discardPrompt();
        co_return co_await std::move(asking);
    }
    auto asking = savePrompt();
    const std::optional<bool> answer = co_await std::move(asking);
    if (!answer)
        co_return false;
    if (!*answer)
        co_return true;
    // The save prompt was already the consent, so saveSigned gets a confirmation that agrees at
    // once.
    auto saving =
        saveSigned(&SignatureNotifier::alwaysAgree, std::move(*filePath), std::move(deliver));
    co_return co_await std::move(saving);
}

const NotifierProvider<SignatureNotifier> signatureProvider{
    [](Ref &) { return std::make_unique<SignatureNotifier>(); },
    {.autoDispose = true, .name = "signatureProvider"}};

} // namespace tavrin
