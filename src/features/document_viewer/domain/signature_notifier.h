#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "core/types/result.h"
#include "features/document_viewer/domain/signature_annotation.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace tavrin {

/// The signature state of one opening of the viewer.
struct SignatureState {
    std::optional<SignatureAnnotation> placed;
    /// The saved signature whose image is being rendered.
    std::optional<QString> preparingTemplateId;
    bool placementFailed = false;
    std::optional<int> exportingPageIndex;
    bool isSigning = false;
    /// Error key of the last failed delivery.
    std::optional<QString> saveError;
    bool saveRenderFailed = false;
    bool isReplacing = false;
    /// The page carrying the placement was exported since its last change.
    bool isExported = false;

    bool operator==(const SignatureState &) const = default;
};

/// Renders a saved signature as PNG bytes.
using SignatureRender = std::function<QCoro::Task<Result<QByteArray>>()>;
/// Takes the signed PDF and writes it back (replace or send a copy).
using SignedPdfDelivery = std::function<QCoro::Task<Result<std::monostate>>(QByteArray)>;
/// A yes/no question; false for a dismissal.
using SignatureConfirm = std::function<QCoro::Task<bool>()>;
/// Save (true), discard (false) or stay (none).
using SignatureSavePrompt = std::function<QCoro::Task<std::optional<bool>>()>;

/// Places one signature on a page of the open PDF, exports pages and builds
/// and delivers the signed copy. UI thread; every operation returns without
/// touching its state once the notifier is gone.
class SignatureNotifier final : public StateNotifier<SignatureState> {
public:
    SignatureNotifier();

    /// One rendering at a time; a render or decode that fails or throws clears
    /// the preparing id and sets placementFailed.
    [[nodiscard]] QCoro::Task<> placeTemplate(int pageIndex, QSizeF page, SignatureRender render,
                                              QString templateId);
    void moveTo(QPointF position, QSizeF page);
    /// `delta` in the page box's units; only its horizontal part counts.
    void resizeFrom(SignatureCorner corner, QPointF delta, QSizeF page);
    void scaleAboutCentre(QSizeF page, double scale, double startWidth);
    void remove();

    /// The page as PNG with the signature when it lies there; none on failure.
    [[nodiscard]] QCoro::Task<std::optional<QByteArray>> buildPagePng(QString filePath,
                                                                      int pageIndex);
    void markExported(int pageIndex);
    /// The signed document, or none (nothing placed, busy, or it could not be built).
    [[nodiscard]] QCoro::Task<std::optional<QByteArray>> signDocument(QString filePath);
    /// True when the copy was delivered (the placement is then removed). A
    /// delivery that throws is kept as a failed delivery: the placement stays
    /// and saveError holds "could_not_save_signed_copy".
    [[nodiscard]] QCoro::Task<bool> saveSigned(SignatureConfirm confirm, QString filePath,
                                               SignedPdfDelivery deliver);
    /// True when the viewer may close.
    [[nodiscard]] QCoro::Task<bool> confirmClose(SignatureSavePrompt savePrompt,
                                                 SignatureConfirm discardPrompt,
                                                 std::optional<QString> filePath,
                                                 SignedPdfDelivery deliver);

private:
    [[nodiscard]] static QCoro::Task<bool> alwaysAgree() { co_return true; }
    void replacePlaced(SignatureAnnotation annotation);
    void commitResize(const SignatureAnnotation &annotation, QSizeF page);

    AliveGuard m_alive;
};

/// The signature state of the open viewer: made with the viewer, dropped when
/// it closes, so every opening starts empty.
extern const NotifierProvider<SignatureNotifier> signatureProvider;

/// The error key kept when a delivery throws instead of answering a failure.
inline constexpr auto kSignedCopyThrownErrorKey = "could_not_save_signed_copy";

} // namespace tavrin
