/*
 * Lets a permitted user replace the current company's logo and draws the round picture with its
 * camera badge. A click on the badge starts a chain of coroutines: pick a file, upload it, link
 * the upload to the company, then bring the new picture address into the session's current
 * company. The notifier publishes progress, preview path and error as one state, which the widget
 * repaints from and reads for its messages. Either object can be destroyed while a step is
 * waiting, so each checks that it still exists before touching its members again.
 */
#include "features/company/presentation/company_logo_picker.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/state/provider_container.h"
#include "features/company/domain/company_providers.h"
#include "features/company/domain/current_company_notifier.h"
#include "features/company/presentation/company_view_parts.h"
#include "features/company/presentation/logging.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_svg.h"
#include "shared/feedback/app_toast.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/theme_controller.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Sets both the drawn badge and its clickable area, since badgeBox serves painting and hit
// testing.
constexpr qreal kLogoBadgeSide = 22;
const QString kLogoEditPermission = u"edit_company"_s;

void logoLog(const QString &text)
{
    devLog(lcCompanyView(), u"CompanyLogoUploadNotifier", text);
}

} // namespace

CompanyLogoSource::~CompanyLogoSource() = default;

CompanyLogoUploadNotifier::CompanyLogoUploadNotifier(Ref ref)
    : StateNotifier(CompanyLogoUploadState{})
    , m_ref(std::move(ref))
{
}

CompanyLogoUploadNotifier::~CompanyLogoUploadNotifier() = default;

// Returns true when a new logo was linked, and false for every other ending; error texts travel
// through the state. The caller supplies the translated text for a failed pick, so this class
// needs no access to localizations.
QCoro::Task<bool> CompanyLogoUploadNotifier::pickAndUpload(QString pickFailedText)
{
    // Covers the time while the image picker is open, when isUploading is still false. A second
    // call in that time ends at once instead of opening another picker.
    if (m_busy)
        co_return false;
    const AliveToken alive = m_alive.token();
    m_busy = true;
    auto running = run(std::move(pickFailedText));
    const bool changed = co_await std::move(running);
    // The flag is a member, so it may be written only if the notifier survived the wait.
    if (alive)
        m_busy = false;
    co_return changed;
}

QCoro::Task<bool> CompanyLogoUploadNotifier::run(QString pickFailedText)
{
    // Taken before the first wait: the token can still be asked after the notifier is destroyed,
    // whereas m_alive itself cannot.
    const AliveToken alive = m_alive.token();
    const std::optional<Company> current = m_ref.read(currentCompanyProvider);
    std::shared_ptr<CompanyLogoSource> source = m_ref.read(companyLogoSourceProvider);
    // All conditions are checked before the picker opens, so the user is not asked for a file that
    // could not be sent. An empty id counts as no company.
    if (!current || !current->id || current->id->isEmpty() || !source) {
        logoLog(u"pickAndUpload skipped — no active company"_s);
        co_return false;
    }
    // The id is fixed before the picker opens. If the user switches company meanwhile, the picture
    // still goes to the company that was current at the start.
    const QString companyId = *current->id;
    auto picking = source->pickImages();
    const Result<QStringList> picked = co_await std::move(picking);
    if (!alive)
        co_return false;
    if (const Failure *failure = picked.failure()) {
        logoLog(u"pickAndUpload: gallery pick failed - "_s + failureLogText(*failure));
        setState(CompanyLogoUploadState{false, std::nullopt, pickFailedText});
        co_return false;
    }
    // An empty selection is not a failure: the state stays as it was and no upload starts.
    if (picked.data()->isEmpty())
        co_return false;
    // Only the first of several picked pictures becomes the logo.
    const QString path = picked.data()->first();
    // Publishing the path together with the uploading flag lets the widget show the chosen picture
    // under a veil before anything has been sent.
    setState(CompanyLogoUploadState{true, path, std::nullopt});
    auto linking = uploadAndLink(companyId, path);
    co_return co_await std::move(linking);
}

// Works in two stages: the upload yields an id, and the company update then attaches it. A failure
// in either one drops the preview path and stores the message, so the picture does not look
// accepted.
QCoro::Task<bool> CompanyLogoUploadNotifier::uploadAndLink(QString companyId, QString path)
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<CompanyLogoSource> source = m_ref.read(companyLogoSourceProvider);
    std::shared_ptr<CompanyRepository> repository = m_ref.read(companyRepositoryProvider);
    auto uploading = source->upload(path);
    const Result<QString> uploaded = co_await std::move(uploading);
    if (!alive)
        co_return false;
    if (const Failure *failure = uploaded.failure()) {
        logoLog(u"pickAndUpload: qx upload failed - "_s + failureLogText(*failure));
        setState(CompanyLogoUploadState{false, std::nullopt, failure->message});
        co_return false;
    }
    // Only the upload id is filled in; the update is meant to change the logo and nothing else.
    CompanyUpdateFields fields;
    fields.uploadId = *uploaded.data();
    auto linkingUpload = repository->updateCompany(companyId, std::move(fields));
    const Result<Company> linked = co_await std::move(linkingUpload);
    if (!alive)
        co_return false;
    if (const Failure *failure = linked.failure()) {
        logoLog(u"pickAndUpload: link upload_id failed - "_s + failureLogText(*failure));
        setState(CompanyLogoUploadState{false, std::nullopt, failure->message});
        co_return false;
    }
    // Waits until the session has been updated before reporting success. This step has no failure
    // result: once the upload is linked, a missing address does not turn the outcome into an
    // error.
    auto applying = applyUpdatedLogo(companyId, linked.data()->profile);
    co_await std::move(applying);
    if (!alive)
        co_return false;
    // Keeps the path after success, so the picked file goes on serving as the picture for as long
    // as this state lives.
    setState(CompanyLogoUploadState{false, path, std::nullopt});
    co_return true;
}

// Takes the address from the update's reply if there is one, and otherwise looks it up in a
// freshly fetched list.
QCoro::Task<> CompanyLogoUploadNotifier::applyUpdatedLogo(QString companyId,
                                                          std::optional<QString> profile)
{
    const AliveToken alive = m_alive.token();
    // Both kinds of list may hold the old logo. The filtered one is named without parameters, so
    // the call is not tied to a single filter.
    m_ref.invalidate(companyListProvider);
    m_ref.invalidate(filteredCompanyListProvider);
    if (!profile || profile->isEmpty()) {
        std::shared_ptr<CompanyRepository> repository = m_ref.read(companyRepositoryProvider);
        // Asks with default parameters, because a search or date range could leave out the very
        // company being looked for.
        auto listing = repository->getCompanies(CompanyFilterParams{});
        const Result<QList<Company>> list = co_await std::move(listing);
        if (!alive)
            co_return;
        if (const QList<Company> *companies = list.data()) {
            for (const Company &company : *companies) {
                // A company without an id does not match, as an empty optional differs from any
                // string. The address found may itself be missing, which the test further down
                // handles.
                if (company.id == companyId)
                    profile = company.profile;
            }
        } else {
            devWarn(lcCompanyView(), u"CompanyLogoUploadNotifier",
                    u"pickAndUpload: /company/list refetch for profile failed - "_s +
                        failureLogText(*list.failure()));
        }
    }
    // The session's own current company, read now: a rename or role patch
    // made meanwhile is kept, not overwritten by a stale copy.
    std::shared_ptr<CurrentCompanyNotifier> holder = m_ref.read(currentCompanyNotifierProvider);
    const std::optional<Company> current = holder->current();
    // The current company may have changed during the waits; without the id test one company's
    // logo would be put on another.
    if (current && current->id == companyId && profile && !profile->isEmpty()) {
        CompanyChanges changes;
        changes.profile = profile;
        holder->updateCurrentCompany(current->copyWith(std::move(changes)));
        co_return;
    }
    // Reached without an address, without a current company, or after a switch to another one. The
    // upload still counts as done, so this is a warning.
    devWarn(lcCompanyView(), u"CompanyLogoUploadNotifier",
            u"pickAndUpload: no profile url resolved (echo + list both empty); header not "
            u"refreshed in place"_s);
}

// With autoDispose the notifier goes away once nobody listens, for example when the picker closes
// in the middle of an upload. That is why the coroutines above carry tokens.
const NotifierProvider<CompanyLogoUploadNotifier> companyLogoUploadProvider{
    [](Ref &ref) { return std::make_unique<CompanyLogoUploadNotifier>(ref); },
    {.autoDispose = true, .name = "companyLogoUploadProvider"}};

CompanyLogoPicker::CompanyLogoPicker(ProviderContainer &container, int radius, QColor background,
                                     QColor iconColor, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_radius(radius)
    , m_background(std::move(background))
    , m_iconColor(std::move(iconColor))
{
    setObjectName(u"companyLogoPicker"_s);
    // The widget is exactly the circle's bounding square: a radius of 40 gives 80 by 80.
    setFixedSize(radius * 2, radius * 2);
    // Repaints whenever the upload state or the current company changes; painting reads the state
    // anew, so no copy is kept here.
    m_binding = bindView(
        this, m_container, [this] { update(); }, companyLogoUploadProvider, currentCompanyProvider);
}

CompanyLogoPicker::~CompanyLogoPicker() = default;

// Needs both the edit permission and a source of pictures. Painting and click handling ask the
// same question, so a hidden badge cannot be clicked.
bool CompanyLogoPicker::showsBadge() const
{
    return m_container.read(currentPermissionsProvider).contains(kLogoEditPermission) &&
           m_container.read(companyLogoSourceProvider) != nullptr;
}

// The bottom right corner of the widget. With a radius of 40 the box starts at 58, 58 and ends at
// 80, 80; the whole square takes clicks, including the corners outside the drawn circle.
QRectF CompanyLogoPicker::badgeBox() const
{
    return {width() - kLogoBadgeSide, height() - kLogoBadgeSide, kLogoBadgeSide, kLogoBadgeSide};
}

void CompanyLogoPicker::mouseReleaseEvent(QMouseEvent *event)
{
    // Clicks on the picture itself do nothing. During an upload the badge is still drawn, in the
    // disabled colour, but its clicks are dropped here.
    if (event->button() != Qt::LeftButton || !showsBadge() ||
        m_container.read(companyLogoUploadProvider).isUploading ||
        !badgeBox().contains(event->position()))
        return;
    startDetached(onTapPick(), this, [] {});
}

QCoro::Task<> CompanyLogoPicker::onTapPick()
{
    // The widget may be closed while the picker or the upload is running, so everything after the
    // wait depends on this guarded pointer.
    QPointer<CompanyLogoPicker> picker(this);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    ProviderContainer *container = &m_container;
    auto attempt = container->read(companyLogoUploadProvider.notifier())
                       .pickAndUpload(l10n.companyFailedToSelectImage());
    const bool changed = co_await std::move(attempt);
    if (!picker)
        co_return;
    if (changed) {
        // Localizations are looked up again after the wait instead of reusing the earlier
        // reference, since the language may have changed in between.
        AppToast::show(AppLocalizations::of(picker).companyLogoUpdatedSuccessfully(),
                       successToast());
        co_return;
    }
    // A false result alone does not tell a failure from an empty selection or a missing company;
    // the reason, if there is one, is in the state.
    const std::optional<QString> error = container->read(companyLogoUploadProvider).error;
    // Upload failures come as error keys ("upload_file_type_blocked"): the user reads their text.
    if (error && !error->isEmpty())
        AppToast::show(AppLocalizationsExt::resolve_api_error(AppLocalizations::of(picker), *error),
                       errorToast());
}

void CompanyLogoPicker::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    const CompanyLogoUploadState &state = m_container.read(companyLogoUploadProvider);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(0, 0, m_radius * 2, m_radius * 2);
    QPainterPath round;
    round.addEllipse(circle);
    painter.fillPath(round, m_background);
    if (state.localPath) {
        // The picked file stands in until the lists bring the new logo.
        QImageReader reader(*state.localPath);
        // Decodes straight to the size needed on screen, in device pixels: a radius of 40 on a
        // display with ratio 2 gives 160 by 160. This avoids holding a large photo at full size.
        reader.setScaledSize(QSize(m_radius * 2, m_radius * 2) * devicePixelRatioF());
        const QImage image = reader.read();
        // A file that cannot be read leaves just the background circle, without the default icon.
        if (!image.isNull()) {
            // The clip is confined to the image by save and restore; left in place, it would cut
            // off the part of the badge that lies outside the circle.
            painter.save();
            painter.setClipPath(round);
            painter.drawImage(circle, image);
            painter.restore();
        }
    } else {
        CommonSvg::paint(
            painter,
            QRectF(circle.center() - QPointF(theme().iconSize.lg, theme().iconSize.lg) / 2,
                   QSizeF(theme().iconSize.lg, theme().iconSize.lg)),
            u"assets/svgs/apartment_icon.svg"_s, m_iconColor);
    }
    // Drawn after the picture and before the badge, so the veil darkens the logo but leaves the
    // badge clear.
    if (state.isUploading) {
        QColor veil = t.scheme.shadow;
        veil.setAlphaF(0.45);
        painter.fillPath(round, veil);
    }
    if (!showsBadge())
        return;
    const QRectF badge = badgeBox();
    QPainterPath badgePath;
    badgePath.addEllipse(badge);
    painter.fillPath(badgePath, t.scheme.surface);
    painter.setPen(QPen(t.colors.border, 1));
    painter.drawEllipse(badge.adjusted(0.5, 0.5, -0.5, -0.5));
    // An inset of 4.5 on each side leaves a 13-pixel icon inside the 22-pixel badge.
    CommonSvg::paint(painter, badge.adjusted(4.5, 4.5, -4.5, -4.5),
                     u"assets/svgs/camera_plus_icon.svg"_s,
                     state.isUploading ? t.disabledColor : t.colors.primaryText);
}

} // namespace tavrin

#include "moc_company_logo_picker.cpp"
