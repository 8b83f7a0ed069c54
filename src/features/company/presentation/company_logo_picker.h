#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/ref.h"
#include "core/state/state_notifier.h"
#include "core/types/result.h"
#include "shared/states/view_binding.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

class ProviderContainer;

/// Where a new company logo comes from and goes to: the user's pick and
/// the upload server's "company_profile" upload.
class CompanyLogoSource {
public:
    CompanyLogoSource() = default;
    CompanyLogoSource(const CompanyLogoSource &) = delete;
    CompanyLogoSource &operator=(const CompanyLogoSource &) = delete;
    virtual ~CompanyLogoSource();

    /// The picked files' paths; empty when the user cancelled.
    [[nodiscard]] virtual QCoro::Task<Result<QStringList>> pickImages() = 0;
    /// The uploaded file's id.
    [[nodiscard]] virtual QCoro::Task<Result<QString>> upload(QString path) = 0;
};

/// None while this build has no upload server client: the picker then
/// shows the logo without the camera badge.
inline const Provider<std::shared_ptr<CompanyLogoSource>> companyLogoSourceProvider{
    [](Ref &) { return std::shared_ptr<CompanyLogoSource>(); }};

struct CompanyLogoUploadState {
    bool isUploading = false;
    /// The picked file while it uploads and after a successful change.
    std::optional<QString> localPath;
    std::optional<QString> error;

    bool operator==(const CompanyLogoUploadState &) const = default;
};

/// Picks, uploads and links a new logo of the current company, then applies
/// it in place: the lists fetch again and the session's current company
/// (the one holder) takes the new address, in memory and stored together.
class CompanyLogoUploadNotifier final : public StateNotifier<CompanyLogoUploadState> {
public:
    explicit CompanyLogoUploadNotifier(Ref ref);
    ~CompanyLogoUploadNotifier() override;

    /// One attempt; false at once while another runs. `pickFailedText` is
    /// the (localised) text shown when picking fails.
    [[nodiscard]] QCoro::Task<bool> pickAndUpload(QString pickFailedText);

private:
    QCoro::Task<bool> run(QString pickFailedText);
    QCoro::Task<bool> uploadAndLink(QString companyId, QString path);
    QCoro::Task<> applyUpdatedLogo(QString companyId, std::optional<QString> profile);

    Ref m_ref;
    bool m_busy = false;
    AliveGuard m_alive;
};

extern const NotifierProvider<CompanyLogoUploadNotifier> companyLogoUploadProvider;

/// The current company's logo, 2 × `radius` square; a camera badge for roles
/// that may edit companies opens the pick.
class CompanyLogoPicker final : public QWidget {
    Q_OBJECT
public:
    CompanyLogoPicker(ProviderContainer &container, int radius, QColor background, QColor iconColor,
                      QWidget *parent = nullptr);
    ~CompanyLogoPicker() override;

    [[nodiscard]] bool showsBadge() const;
    /// What a tap on the badge does.
    QCoro::Task<> onTapPick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    [[nodiscard]] QRectF badgeBox() const;

    ProviderContainer &m_container;
    int m_radius;
    QColor m_background;
    QColor m_iconColor;
    ViewBinding m_binding;
};

} // namespace tavrin
