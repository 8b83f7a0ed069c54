/*
 * Lets the user swap a persona's picture, either for one of the listed avatars or for an own image
 * that is uploaded as soon as it is picked, and hands the choice back to the caller unsaved.
 * show() opens the sheet on a state keyed by the picture it starts from. Clicks go to the
 * notifier, which replaces that state as a whole, and the view binding redraws tiles, grid and
 * button from it. An id decides what can be returned: an own picture has one only after its upload
 * succeeded. Errors travel in the same state and are cleared by the render that shows them.
 */
#include "features/ai_settings/presentation/behaviours/change_avatar_side_sheet.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "features/ai_settings/domain/behaviours/persona_providers.h"
#include "features/ai_settings/presentation/behaviours/ai_avatar_tile.h"
#include "features/ai_settings/presentation/behaviours/ai_behaviour_metrics.h"
#include "features/ai_settings/presentation/behaviours/ai_behaviour_view_parts.h"
#include "features/ai_settings/presentation/logging.h"
#include "features/uploads/domain/qx_upload_probe.h"
#include "features/uploads/domain/upload_providers.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_divider.h"
#include "shared/controls/common_svg.h"
#include "shared/feedback/app_toast.h"
#include "shared/files/image_pick_util.h"
#include "shared/images/common_cached_image.h"
#include "shared/layout/flow_layout.h"
#include "shared/layout/screen_size_util.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QHashFunctions>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kNotifierLog = u"ChangeAvatarNotifier"_s;

// Wraps the path as a success even when there is none, so the notifier can tell a cancelled dialog
// from a failed pick. The picker is a local of the coroutine and so lives until the awaited pick
// is done.
QCoro::Task<Result<std::optional<QString>>> pickWithDialog(QWidget *parent)
{
    ImagePickUtil picker;
    auto picking = picker.pickSingleImage(parent);
    std::optional<QString> path = co_await std::move(picking);
    co_return Result<std::optional<QString>>::success(std::move(path));
}

} // namespace

// Must agree with the defaulted operator== because the arguments key the provider family. Hashing
// has_value() beside the text keeps an absent url apart from an empty one, and an absent type goes
// in as -1.
size_t qHash(const ChangeAvatarArgs &args, size_t seed)
{
    return qHashMulti(seed, args.url.value_or(QString()), args.url.has_value(),
                      args.id.value_or(QString()), args.id.has_value(),
                      args.type ? int(*args.type) : -1);
}

// Fills only the side that matches the type, and only when there is a url; otherwise no source is
// active and nothing is selected. For type avatar with id "7" and a url, both initialId and
// predefinedId become "7", so hasChanges() starts out false.
ChangeAvatarState ChangeAvatarState::from(const ChangeAvatarArgs &args)
{
    ChangeAvatarState state;
    state.initialId = args.id;
    state.initialType = args.type;
    if (args.type == BotProfileType::attachment && args.url) {
        state.customPath = args.url;
        state.customId = args.id;
        state.activeSource = AvatarSource::custom;
    } else if (args.type == BotProfileType::avatar && args.url) {
        state.predefinedId = args.id;
        state.predefinedUrl = args.url;
        state.activeSource = AvatarSource::predefined;
    }
    return state;
}

// With no active source this falls through to predefinedId, which is still empty then, because
// selectPredefined() sets the id and the source together.
std::optional<QString> ChangeAvatarState::selectedId() const
{
    return activeSource == AvatarSource::custom ? customId : predefinedId;
}

// Without a selected id there is nothing to send, so an own picture that is uploading or failed to
// upload never counts as a change.
bool ChangeAvatarState::hasChanges() const
{
    const std::optional<QString> id = selectedId();
    if (!id)
        return false;
    if (id != initialId)
        return true;
    // Equal ids can still mean different pictures, as the two sources are told apart by type:
    // opened with attachment "7", choosing the listed avatar "7" is a change.
    const BotProfileType type =
        activeSource == AvatarSource::custom ? BotProfileType::attachment : BotProfileType::avatar;
    return type != initialType;
}

std::optional<ChangeAvatarResult> ChangeAvatarState::result() const
{
    const std::optional<QString> id = selectedId();
    if (!id)
        return std::nullopt;
    if (activeSource == AvatarSource::custom)
        return ChangeAvatarResult{*id, BotProfileType::attachment, customPath.value_or(QString())};
    return ChangeAvatarResult{*id, BotProfileType::avatar, predefinedUrl.value_or(QString())};
}

const Provider<AvatarImagePicker> avatarImagePickerProvider{
    [](Ref &) { return AvatarImagePicker(&pickWithDialog); }};

// The lambda holds the probe by shared pointer, so the probe lives at least as long as the
// uploader that calls it.
const Provider<AvatarUploader> avatarUploaderProvider{[](Ref &ref) {
    const std::shared_ptr<QxUploadProbe> probe = ref.watch(qxUploadProbeProvider);
    return AvatarUploader([probe](QString path) -> QCoro::Task<Result<UploadedAvatar>> {
        auto upload = probe->run(std::move(path), FileUploadType::botBehaviorProfile);
        const Result<UploadedFile> done = co_await std::move(upload);
        if (const Failure *failure = done.failure())
            co_return *failure;
        const UploadedFile &file = *done.data();
        // Takes the first address present: uploadUrl, then signedUrl, then filePath.
        co_return Result<UploadedAvatar>::success(UploadedAvatar{
            file.id, file.uploadUrl.value_or(file.signedUrl.value_or(file.filePath))});
    });
}};

ChangeAvatarNotifier::ChangeAvatarNotifier(Ref ref, const ChangeAvatarArgs &args)
    : StateNotifier(ChangeAvatarState::from(args))
    , m_ref(std::move(ref))
{
}

ChangeAvatarNotifier::~ChangeAvatarNotifier() = default;

// The custom fields are left alone, so an own picture stays visible in its tile, merely unchosen,
// and an upload still running carries on.
void ChangeAvatarNotifier::selectPredefined(QString url, QString id)
{
    ChangeAvatarState next = state();
    next.predefinedId = std::move(id);
    next.predefinedUrl = std::move(url);
    next.activeSource = AvatarSource::predefined;
    setState(std::move(next));
}

QCoro::Task<> ChangeAvatarNotifier::pickAndUploadCustom(QWidget *dialogParent)
{
    if (state().isUploading)
        co_return;
    // The token tells after each await whether this notifier still exists. Both functions are read
    // from m_ref before the first await and kept as locals, so no member is touched between an
    // await and its check.
    const AliveToken alive = m_alive.token();
    const AvatarImagePicker pick = m_ref.read(avatarImagePickerProvider);
    const AvatarUploader upload = m_ref.read(avatarUploaderProvider);
    auto picking = pick(dialogParent);
    const Result<std::optional<QString>> picked = co_await std::move(picking);
    if (!alive)
        co_return;
    // Only the error changes here, so the earlier choice survives a failed pick.
    if (picked.failure()) {
        devLog(lcAiSettingsView(), kNotifierLog, u"Avatar image pick failed"_s);
        ChangeAvatarState failed = state();
        failed.error = AvatarError{AvatarError::Kind::pickFailed, {}};
        setState(std::move(failed));
        co_return;
    }
    // A success without a path is a cancelled dialog and leaves the state as it was.
    if (!*picked.data())
        co_return;
    // The local path lets the tile show the picture while it is being sent. Resetting customId
    // matters: the id of an earlier upload would otherwise be paired with the new picture.
    ChangeAvatarState uploading = state();
    uploading.customPath = **picked.data();
    uploading.customId.reset();
    uploading.activeSource = AvatarSource::custom;
    uploading.isUploading = true;
    uploading.error.reset();
    setState(std::move(uploading));
    auto sending = upload(**picked.data());
    const Result<UploadedAvatar> sent = co_await std::move(sending);
    if (!alive)
        co_return;
    // Read the state afresh rather than reuse the copy from before the await: the user may have
    // chosen a listed avatar meanwhile. activeSource is not set again below, so that later choice
    // stands when the upload ends.
    ChangeAvatarState next = state();
    next.isUploading = false;
    if (const Failure *failure = sent.failure()) {
        // The failure's kind only: its text may echo the service's answer.
        devLog(lcAiSettingsView(), kNotifierLog, u"Custom bot photo upload failed"_s);
        next.error = AvatarError{AvatarError::Kind::uploadFailed, failure->message};
        setState(std::move(next));
        co_return;
    }
    // Path and id change in one step, so the id always belongs to the address shown. If the own
    // picture is still the active source, "Update" becomes possible with this state.
    next.customPath = sent.data()->url;
    next.customId = sent.data()->id;
    setState(std::move(next));
}

// Returns early when there is no error, so a needless call does not publish a new state.
void ChangeAvatarNotifier::clearError()
{
    if (!state().error)
        return;
    ChangeAvatarState next = state();
    next.error.reset();
    setState(std::move(next));
}

const NotifierProviderFamily<ChangeAvatarNotifier, ChangeAvatarArgs> changeAvatarProvider{
    [](Ref &ref, const ChangeAvatarArgs &args) {
        return std::make_unique<ChangeAvatarNotifier>(ref, args);
    },
    ProviderOptions{.autoDispose = true, .name = "changeAvatarProvider"}};

ChangeAvatarSideSheet::ChangeAvatarSideSheet(ProviderContainer &container, ChangeAvatarArgs args,
                                             QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_args(std::move(args))
{
    setObjectName(u"changeAvatarSheet"_s);
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(parent);
    // Both subscriptions have empty callbacks because redrawing is the binding's task. They are
    // held as members so that the providers, the first of them marked autoDispose, have a listener
    // for as long as the sheet exists.
    m_keepState =
        m_container.listen(changeAvatarProvider(m_args), [](const ChangeAvatarState &) {});
    m_keepAvatars =
        m_container.listen(aiAvatarsProvider, [](const AsyncValue<QList<AiAvatar>> &) {});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(QMargins());
    outer->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(t.spacing.lg, t.spacing.lg, t.spacing.lg, t.spacing.lg);
    header->setSpacing(t.spacing.sm);
    auto *back = new ai_behaviour_view::IconAction(
        u"assets/svgs/chevron_left_icon.svg"_s, t.iconSize.md, std::nullopt,
        [this] { ai_behaviour_view::closeRouteOf(this); }, this);
    back->setObjectName(u"changeAvatarBack"_s);
    back->setAccessibleName(l10n.aiBehBack());
    header->addWidget(back);
    auto *title = ai_behaviour_view::label(u"changeAvatarTitle"_s, t.text.subtitle,
                                           t.colors.primaryText, this);
    title->setText(l10n.aiBehChangeProfileImage());
    header->addWidget(title, 1);
    outer->addLayout(header);
    outer->addWidget(new CommonDivider(std::nullopt, this));

    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(t.spacing.lg, t.spacing.xxl, t.spacing.lg, t.spacing.lg);
    column->setSpacing(t.spacing.xxl);
    auto *ownRow = new QHBoxLayout;
    // Only the empty host and its layout are made here; render() puts a new tile into it each
    // time.
    m_own = new QWidget(body);
    m_own->setLayout(new QHBoxLayout);
    m_own->layout()->setContentsMargins(QMargins());
    ownRow->addWidget(m_own);
    ownRow->addStretch(1);
    column->addLayout(ownRow);
    m_gridHost = new QWidget(body);
    m_gridColumn = new QVBoxLayout(m_gridHost);
    m_gridColumn->setContentsMargins(QMargins());
    m_grid = new FlowLayout(Qt::AlignLeft, aiBehaviourMetrics().avatarGap);
    m_gridColumn->addLayout(m_grid);
    column->addWidget(m_gridHost);
    column->addStretch(1);
    outer->addWidget(ai_behaviour_view::scrolling(body, this), 1);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(t.spacing.lg, t.spacing.md, t.spacing.lg, t.spacing.lg);
    CommonButton::Options look;
    look.label = l10n.aiBehUpdate();
    look.height = aiBehaviourMetrics().buttonHeight;
    // Created without an action; render() supplies one when the state allows an update.
    m_update = new CommonButton(look, {}, this);
    m_update->setObjectName(u"changeAvatarUpdate"_s);
    footer->addWidget(m_update, 1);
    outer->addLayout(footer);

    // Bound last because render() uses m_own, m_grid and m_update, which must exist by then.
    m_binding = bindView(
        this, m_container, [this] { render(); }, changeAvatarProvider(m_args), aiAvatarsProvider);
}

// Members are destroyed in reverse order of declaration, so the binding that calls render() goes
// before the two subscriptions, and the child widgets go later still, with the QWidget base.
ChangeAvatarSideSheet::~ChangeAvatarSideSheet() = default;

ChangeAvatarNotifier &ChangeAvatarSideSheet::notifier() const
{
    return m_container.read(changeAvatarProvider(m_args).notifier());
}

// Rebuilds the tiles from scratch on each run. It holds a reference to the notifier's state, so
// clearError(), which replaces that state, has to stay the last step.
void ChangeAvatarSideSheet::render()
{
    const AiBehaviourMetrics &m = aiBehaviourMetrics();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const ChangeAvatarState &state = notifier().state();
    QLayout *own = m_own->layout();
    // takeAt() hands over the layout item but not its widget, so each needs its own removal.
    // Hiding takes the old tile off screen at once; deleteLater() lets a tile whose click led here
    // finish its handler first.
    while (QLayoutItem *item = own->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const bool ownChosen = state.activeSource == AvatarSource::custom;
    // The badge size is 0 unless the own picture is chosen and no longer uploading, which leaves
    // room for the spinner.
    auto *tile = new AiAvatarTile(
        m_container, state.customPath.value_or(QString()), m.ownTile, m.ownPicture, ownChosen,
        ownChosen && !state.isUploading ? m.ownBadge : 0, state.isUploading,
        [this] { startDetached(notifier().pickAndUploadCustom(this), this, [] {}); }, m_own);
    tile->setObjectName(u"changeAvatarOwn"_s);
    if (state.isUploading) {
        auto *spinner = new AppLoadingIndicator(m.uploadSpinner, std::nullopt, 3, tile);
        // The spinner is a plain child of the tile, outside any layout, so it is centred by hand:
        // a tile of 96 with a spinner of 32 gives an offset of (96 - 32) / 2 = 32. It is deleted
        // with its tile.
        spinner->setGeometry((m.ownTile - m.uploadSpinner) / 2, (m.ownTile - m.uploadSpinner) / 2,
                             m.uploadSpinner, m.uploadSpinner);
    }
    own->addWidget(tile);

    while (QLayoutItem *item = m_grid->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const AsyncValue<QList<AiAvatar>> &avatars = m_container.read(aiAvatarsProvider);
    // The indicator appears only while there is no list yet; during a reload the known avatars
    // stay in place. With neither a load running nor a list, the grid stays empty.
    if (avatars.isLoading() && !avatars.value()) {
        m_grid->addWidget(AppLoadingIndicator::centered(35, m_gridHost));
    } else if (avatars.value()) {
        for (const AiAvatar &avatar : *avatars.value()) {
            // The source has to be checked too, since predefinedId is kept when the user turns to
            // an own picture and would still match.
            const bool chosen =
                state.activeSource == AvatarSource::predefined && state.predefinedId == avatar.id;
            // The click handler copies the avatar, so it does not depend on the list being
            // iterated here.
            auto *each = new AiAvatarTile(
                m_container, avatar.url, m.avatarTile, m.avatarPicture, chosen,
                chosen ? m.avatarBadge : 0, false,
                [this, avatar] { notifier().selectPredefined(avatar.url, avatar.id); }, m_gridHost);
            each->setObjectName(u"changeAvatarChoice_"_s + avatar.id);
            m_grid->addWidget(each);
        }
    }

    m_update->setLabel(l10n.aiBehUpdate());
    // The action asks for the result when it is clicked instead of capturing it now, and closes
    // the sheet only if there is one.
    m_update->setAction(state.canUpdate() ? ButtonAction([this]() -> QCoro::Task<> {
        if (const std::optional<ChangeAvatarResult> chosen = notifier().state().result())
            ai_behaviour_view::closeRouteOf(this, QVariant::fromValue(*chosen));
        co_return;
    })
                                          : ButtonAction());
    // A failed pick carries no text and gets a localized message, while a failed upload shows the
    // message of its failure. Clearing it right after keeps the next render from showing the same
    // toast again.
    if (state.error) {
        AppToast::show(state.error->kind == AvatarError::Kind::pickFailed
                           ? l10n.aiBehSelectImageFailed()
                           : state.error->message,
                       ai_behaviour_view::errorToast());
        notifier().clearError();
    }
}

QCoro::Task<std::optional<ChangeAvatarResult>>
ChangeAvatarSideSheet::show(QWidget *context, ProviderContainer &container,
                            std::optional<QString> id, std::optional<QString> url,
                            std::optional<BotProfileType> type)
{
    if (!context)
        co_return std::nullopt;
    // Mind the order: the arguments take url before id, while show() receives id first. Both have
    // the same type, so a swap would compile unnoticed.
    auto *sheet = new ChangeAvatarSideSheet(container, ChangeAvatarArgs{url, id, type}, context);
    const bool wide = ScreenSizeUtil::isDesktopSize(context->window());
    // With a factor of 0.3, a desktop window 1600 wide gives a sheet of 480; a narrower class of
    // window is covered in full width.
    const qreal width =
        wide ? context->window()->width() * aiBehaviourMetrics().avatarSheetWidthFactor
             : context->window()->width();
    AppSideSheet::RightOptions options;
    options.sheetBorderRadius = aiBehaviourMetrics().sheetRadius;
    auto shown = AppSideSheet::right(sheet, context, width, options);
    const std::optional<QVariant> result = co_await std::move(shown);
    // The back button closes the sheet without a value, so a missing result or one of another type
    // counts as no choice.
    if (!result || !result->canConvert<ChangeAvatarResult>())
        co_return std::nullopt;
    co_return result->value<ChangeAvatarResult>();
}

} // namespace tavrin

#include "moc_change_avatar_side_sheet.cpp"
