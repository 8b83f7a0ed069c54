/*
 * Builds two side sheets for a chat group, one with its photo, name, search and member tabs and
 * one that renames it, plus the coroutines that open them. Neither sheet changes the group itself:
 * button callbacks call the group info notifier for the slug, and the result comes back through a
 * subscription to the same provider. The info sheet answers such a change by rebuilding its banner
 * and lock area in renderBanner(); the rename sheet refreshes its button and closes on success.
 * Toasts appear when an error or success flag differs from the last one seen, so both sheets must
 * store the previous values after comparing.
 */
#include "features/member/presentation/group_info_side_sheet.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/member/domain/confidentiality_activation.h"
#include "features/member/domain/conversation_roster.h"
#include "features/member/domain/group_info_notifier.h"
#include "features/member/domain/member_sheet_search.h"
#include "features/member/presentation/confidentiality_activation_side_sheet.h"
#include "features/member/presentation/conversation_member_tabs.h"
#include "features/member/presentation/member_metrics.h"
#include "features/member/presentation/member_view_parts.h"
#include "features/uploads/domain/pick_media_use_cases.h"
#include "features/uploads/domain/upload_providers.h"
#include "features/uploads/domain/uploaded_file.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/common_tab_bar.h"
#include "shared/controls/tab_controller.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_search_field.h"
#include "shared/fields/common_text_field.h"
#include "shared/images/common_cached_image.h"
#include "shared/layout/screen_size_util.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Shared by the banner's fixed height and the hand-set geometry of a web photo, which has to cover
// the same area.
constexpr int kGroupBannerHeight = 260;

// An already finished task for button callbacks that must return one but have nothing to do, such
// as when the sheet is gone or the name is unchanged.
QCoro::Task<> groupInfoDone()
{
    co_return;
}

// Success is derived as the opposite of error, so a toast is one or the other. Without a subtitle
// only the title passed to AppToast::show() carries the message.
AppToast::Options groupInfoToast(bool error, std::optional<QString> subtitle = std::nullopt)
{
    AppToast::Options options;
    options.isError = error;
    options.isSuccess = !error;
    options.subtitle = std::move(subtitle);
    return options;
}

/// The banner: the photo (or the letter on a gradient) under a shade with the
/// name and the two round buttons.
class GroupBanner final : public QWidget {
public:
    GroupBanner(QString letter, QWidget *parent)
        : QWidget(parent)
        , m_letter(std::move(letter))
    {
        setFixedHeight(kGroupBannerHeight);
    }
    // An empty path, or a file that can't be decoded, leaves a null image, and paintEvent() then
    // goes on to its other backgrounds. renderBanner() relies on this to clear the previous
    // picture.
    void setLocalPhoto(const QString &path)
    {
        m_local = QImage(path);
        update();
    }

protected:
    // Chooses the background in order: a loaded local photo, then nothing if a web image child
    // covers the banner, then the letter on a brand gradient. The shade is painted last, over
    // whichever of these was drawn here.
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        if (!m_local.isNull()) {
            // Scales until both sides are covered, then centres, so the overflow is cropped
            // evenly. In a 420 x 260 banner an 800 x 600 photo becomes 420 x 315 and is drawn at y
            // = (260 - 315) / 2 = -27.
            const QImage scaled =
                m_local.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            painter.drawImage(
                QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        } else if (findChild<CommonCachedImage *>() == nullptr) {
            QLinearGradient fill(0, 0, 0, height());
            fill.setColorAt(0, t.colors.brand);
            fill.setColorAt(1, t.colors.brand.darker(160));
            painter.fillRect(rect(), fill);
            painter.setPen(t.scheme.surface);
            painter.setFont(t.font(t.text.displayLarge.withWeight(QFont::DemiBold)));
            painter.drawText(rect(), Qt::AlignCenter, m_letter);
        }
        // The shade covers the bottom 80 pixels, y 180 to 260 at the fixed height, where
        // renderBanner() places the name and buttons.
        QLinearGradient shade(0, height() - 80, 0, height());
        // Both stops use the same shadow colour and differ only in alpha, 0 and 0.6, so the
        // gradient fades without shifting hue.
        QColor clear = t.scheme.shadow;
        clear.setAlphaF(0);
        QColor dark = t.scheme.shadow;
        dark.setAlphaF(0.6);
        shade.setColorAt(0, clear);
        shade.setColorAt(1, dark);
        painter.fillRect(QRect(0, height() - 80, width(), 80), shade);
    }

private:
    QString m_letter;
    QImage m_local;
};

} // namespace

// The fixed size policy makes parent layouts use sizeHint(), so the ring hugs the icon and the
// word instead of stretching.
SecretPill::SecretPill(std::function<void()> onClick, QWidget *parent)
    : QWidget(parent)
    , m_onClick(std::move(onClick))
{
    setObjectName(u"secretPill"_s);
    setAccessibleName(u"Secret"_s);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(memberMetrics(theme()).badgePadding);
    line->setSpacing(theme().spacing.xs);
    line->addWidget(new CommonSvg(u"assets/svgs/private_chat_lock_icon.svg"_s,
                                  QSize(theme().iconSize.xs, theme().iconSize.xs),
                                  AppColors::secretRing().start, this));
    // The same word in both languages.
    QLabel *word = member_view::label(u"Secret"_s, theme().font(theme().text.labelMedium),
                                      AppColors::secretRing().start, this);
    line->addWidget(word);
}

// Takes the size from the layout installed in the constructor, so a change of padding, icon or
// font is followed without a number here.
QSize SecretPill::sizeHint() const
{
    return layout()->sizeHint();
}

void SecretPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of 0.6 is half the 1.2 pen width, which keeps the sharp outline wholly inside the
    // widget instead of being cut at its edge.
    const QRectF ring = QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6);
    const qreal radius = height() / 2.0;
    QLinearGradient stroke(0, 0, width(), 0);
    const AppColors::SecretRingColors colors = AppColors::secretRing();
    stroke.setColorAt(0, colors.start);
    stroke.setColorAt(0.416, colors.middle);
    stroke.setColorAt(1, colors.end);
    // A soft glow first (wider, faint strokes), then the sharp outline.
    for (int pass = 3; pass >= 1; --pass) {
        QPen glow(QBrush(stroke), 1.2 + pass * 1.6);
        painter.setOpacity(0.12);
        painter.setPen(glow);
        painter.drawRoundedRect(ring, radius, radius);
    }
    // Opacity stays set on the painter, so it has to go back to 1 or the outline would be as faint
    // as the glow.
    painter.setOpacity(1);
    painter.setPen(QPen(QBrush(stroke), 1.2));
    painter.drawRoundedRect(ring, radius, radius);
}

// Acts on release, and only if the pointer is still over the pill, so a press can be cancelled by
// dragging away. An empty callback is allowed.
void SecretPill::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_onClick && rect().contains(event->position().toPoint()))
        m_onClick();
}

// m_tabs is sized from m_options after the argument has been moved into it, which works because
// m_options is declared before m_tabs in the class. Keep that order. The subscriptions come after
// the widgets since their handlers call renderBanner(), which needs m_banner and m_lock.
GroupInfoSideSheet::GroupInfoSideSheet(ProviderContainer &container, GroupInfoOptions options,
                                       QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_options(std::move(options))
    , m_tabs(new TabController(m_options.isBaseConversation ? 3 : 4, 0, this))
    , m_banner(nullptr)
    , m_lock(nullptr)
{
    setObjectName(u"groupInfoSideSheet"_s);
    // The callback is empty on purpose: the sheet only needs to hold the subscription, so the
    // search state for this slug has a listener for as long as the sheet exists.
    m_searchKeep = m_container.listen(memberSheetSearchProvider(m_options.slug),
                                      [](const MemberSheetSearchState &) {});
    const AppTheme &t = theme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    column->setSpacing(0);

    auto *header = new QWidget(this);
    header->setFixedHeight(memberMetrics(theme()).sheetHeader);
    auto *headerLine = new QHBoxLayout(header);
    headerLine->setContentsMargins(t.spacing.md, 0, t.spacing.lg, 0);
    CommonButton *back =
        member_view::iconButton(u"assets/svgs/chevron_left_icon.svg"_s, t.colors.primaryText, 28,
                                [this] { member_view::closeRouteOf(this); });
    back->setObjectName(u"groupInfoBack"_s);
    headerLine->addWidget(back);
    headerLine->addWidget(member_view::label(AppLocalizations::of(parent).memberGroupInfo(),
                                             t.font(t.text.titleMedium), t.colors.primaryText,
                                             header),
                          1);
    // Starts as an empty holder with a layout. renderBanner() fills it with the secret pill or the
    // open lock, or leaves it empty.
    m_lock = new QWidget(header);
    auto *lockLine = new QHBoxLayout(m_lock);
    lockLine->setContentsMargins(QMargins());
    headerLine->addWidget(m_lock);
    column->addWidget(header);

    // GroupBanner is local to this source, so the class keeps it as a plain QWidget pointer.
    // renderBanner() casts it back with static_cast, so nothing but a GroupBanner may be stored
    // here.
    m_banner = new GroupBanner(m_options.avatarLetter, this);
    m_banner->setObjectName(u"groupInfoBanner"_s);
    column->addWidget(m_banner);

    auto *lower = new QWidget(this);
    auto *lowerColumn = new QVBoxLayout(lower);
    lowerColumn->setContentsMargins(SpacingTokens::symmetric(t.spacing.lg, t.spacing.md));
    lowerColumn->setSpacing(memberMetrics(theme()).blockGap);
    CommonSearchField::Options search;
    search.hintText = AppLocalizations::of(parent).memberPickerSearchHint();
    // Passes the text on unchanged to the notifier under this slug; the sheet itself never reads
    // the query back.
    search.onChanged = [this](const QString &text) {
        m_container.read(memberSheetSearchProvider(m_options.slug).notifier()).setQuery(text);
    };
    auto *searchField = new CommonSearchField(search, lower);
    searchField->setObjectName(u"groupInfoSearch"_s);
    lowerColumn->addWidget(searchField);
    // Titles and kinds run in parallel: the title at an index names the page built from the kind
    // at that index. A normal group has four (members, add, banned, pending) and a base
    // conversation three, without add. Both counts must equal the number given to the
    // TabController in the initializer list, so a new tab means changing all three places.
    QStringList titles{AppLocalizations::of(parent).memberMembers()};
    QList<ConversationMemberTabKind> kinds{ConversationMemberTabKind::members};
    if (!m_options.isBaseConversation) {
        titles.append(AppLocalizations::of(parent).memberAddMembers());
        kinds.append(ConversationMemberTabKind::add);
    }
    titles << AppLocalizations::of(parent).memberRemoveMembers()
           << AppLocalizations::of(parent).memberPendingMembers();
    kinds << ConversationMemberTabKind::banned << ConversationMemberTabKind::pending;
    auto *bar = new CommonTabBar(m_tabs, titles, lower);
    bar->setObjectName(u"groupInfoTabs"_s);
    lowerColumn->addWidget(bar);
    auto *pages = new QStackedWidget(lower);
    for (ConversationMemberTabKind kind : kinds)
        pages->addWidget(new ConversationMemberTab(m_container, m_options.slug, kind,
                                                   m_options.isBaseConversation,
                                                   m_options.isExternalEnabled));
    lowerColumn->addWidget(pages, 1);
    column->addWidget(lower, 1);
    // The controller starts at index 0 and a stacked widget shows its first page by itself, so the
    // two agree before the first signal.
    connect(m_tabs, &TabController::indexChanged, pages, &QStackedWidget::setCurrentIndex);

    // After the first frame, as the opener saw it; a change made in this
    // session wins over the opener's values.
    QPointer<GroupInfoSideSheet> sheet(this);
    // A zero timer fires only once control returns to the event loop, so the subscriptions made
    // below are already in place when initialize() changes the state.
    QTimer::singleShot(0, this, [sheet] {
        if (sheet)
            sheet->m_container.read(groupInfoProvider(sheet->m_options.slug).notifier())
                .initialize(sheet->m_options.name, sheet->m_options.photo);
    });
    // A toast needs a change from the last state seen. Two states in a row with the same error
    // give one toast, and so do two in a row with the success flag set; the error must be cleared
    // or replaced, or the flag drop to false, before the next toast.
    m_stateSub =
        m_container.listen(groupInfoProvider(m_options.slug), [this](const GroupInfoState &state) {
            if (state.photoError && state.photoError != m_lastPhotoError)
                AppToast::show(
                    AppLocalizations::of(this).memberFailedToUpdateGroupPhoto(),
                    groupInfoToast(true, member_view::resolvedError(this, *state.photoError)));
            if (state.lastPhotoUploadSuccess && !m_lastPhotoSuccess)
                AppToast::show(AppLocalizations::of(this).memberGroupPhotoUpdatedSuccessfully(),
                               groupInfoToast(false));
            // Stored after both comparisons, since saving earlier would make the new values equal
            // to themselves and no toast would show.
            m_lastPhotoError = state.photoError;
            m_lastPhotoSuccess = state.lastPhotoUploadSuccess;
            renderBanner();
        });
    // The delivered value is ignored here and in the next subscription, because renderBanner()
    // reads the three providers itself and so works from one consistent set.
    m_editSub = m_container.listen(canEditConversationProvider(m_options.slug),
                                   [this](bool) { renderBanner(); });
    m_confidentialSub = m_container.listen(memberConversationConfidentialProvider(m_options.slug),
                                           [this](bool) { renderBanner(); });
    // Fills the banner and lock area for the first time, without depending on a provider change to
    // arrive.
    renderBanner();
}

GroupInfoSideSheet::~GroupInfoSideSheet() = default;

// Throws away the banner's content and the lock area and builds them again from the current
// providers. It runs on any change of group state, edit right or confidentiality, so no pointer to
// a widget made here may be kept between calls.
void GroupInfoSideSheet::renderBanner()
{
    const AppTheme &t = theme();
    const GroupInfoState state = m_container.read(groupInfoProvider(m_options.slug));
    const bool canEdit = m_container.read(canEditConversationProvider(m_options.slug));
    const bool confidential =
        m_container.read(memberConversationConfidentialProvider(m_options.slug));
    // Values in the state win over the opener's. A stored but empty photo counts as a value: it
    // yields the letter, not the opener's photo.
    const QString photo = state.currentPhotoUrl.value_or(m_options.photo.value_or(QString()));
    const QString name = state.currentName.value_or(m_options.name);

    for (QWidget *child :
         m_banner->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // This can run while one of these buttons is still handling its click, for instance when
        // an upload starts, so deletion waits for the event loop. Hiding at once keeps the old
        // widgets from showing beside the new ones until then.
        child->hide();
        child->deleteLater();
    }
    // Qt refuses a second layout on a widget that has one, so the old one must go before the new
    // one is made. Deleting a layout leaves its widgets alone, and on the first run the pointer is
    // null, which delete accepts.
    delete m_banner->layout();
    auto *banner = static_cast<GroupBanner *>(m_banner);
    // Drops the previous local picture first. It has priority in paintEvent(), so it would
    // otherwise stay after a switch to a web photo or to none.
    banner->setLocalPhoto(QString());
    auto *stack = new QVBoxLayout(m_banner);
    stack->setContentsMargins(memberMetrics(theme()).bannerPadding);
    if (!photo.isEmpty() && photo.startsWith(u"http"_s)) {
        CommonCachedImage::Options image;
        image.filePath = photo;
        image.height = kGroupBannerHeight;
        image.fit = ImageFit::Cover;
        auto *web = new CommonCachedImage(m_container, image, m_banner);
        // The image isn't part of the layout, so its geometry is set by hand, and lower() keeps it
        // beneath the name and buttons.
        web->setGeometry(0, 0, width(), kGroupBannerHeight);
        web->lower();
    } else if (!photo.isEmpty()) {
        banner->setLocalPhoto(photo);
    }
    // The stretch takes the free height and pushes the name row to the bottom, onto the shaded
    // strip.
    stack->addStretch(1);
    auto *line = new QHBoxLayout;
    QLabel *title = member_view::label(name, t.font(t.text.titleLarge), t.scheme.surface, m_banner);
    title->setObjectName(u"groupInfoName"_s);
    line->addWidget(title, 1);
    // The callbacks below capture this guarded pointer instead of the raw one, and check it,
    // because they may run when the sheet no longer exists.
    QPointer<GroupInfoSideSheet> sheet(this);
    // Renaming needs the edit right and a normal group, while the camera button below needs only
    // the edit right, so a base conversation's photo can still be changed.
    if (!m_options.isBaseConversation && canEdit) {
        // The name is captured as displayed now, and the rename sheet uses it as the value that a
        // new name must differ from. A later rename rebuilds this button with the new name.
        CommonButton *edit = member_view::iconButton(
            u"assets/svgs/edit.svg"_s, t.colors.brand, 32,
            [sheet, name] {
                if (sheet)
                    startDetached(showRenameGroupSideSheet(sheet->m_container, sheet,
                                                           sheet->m_options.slug, name),
                                  sheet.data(), [] {});
            },
            m_banner);
        edit->setObjectName(u"groupInfoRename"_s);
        line->addWidget(edit);
    }
    if (canEdit) {
        CommonButton::Options camera;
        camera.iconPath = u"assets/svgs/camera_plus_icon.svg"_s;
        camera.width = 32;
        camera.height = 32;
        // The busy look comes from the state, so it survives the rebuild that the start of an
        // upload triggers.
        camera.loading = state.isUploadingPhoto;
        auto *button = new CommonButton(
            camera,
            [sheet] {
                if (sheet)
                    return sheet->changePhoto();
                return groupInfoDone();
            },
            m_banner);
        button->setObjectName(u"groupInfoCamera"_s);
        line->addWidget(button);
    }
    stack->addLayout(line);

    member_view::clear(m_lock->layout());
    // The pill is shown to everyone once the group is confidential, whereas the open lock appears
    // only for those who may edit. Both open the same activation sheet, and with neither condition
    // met the holder stays empty.
    if (confidential) {
        m_lock->layout()->addWidget(new SecretPill(
            [sheet] {
                if (sheet)
                    startDetached(showConfidentialityActivationSideSheet(sheet->m_container, sheet,
                                                                         sheet->m_options.slug),
                                  sheet.data(), [] {});
            },
            m_lock));
    } else if (canEdit) {
        CommonButton *lock = member_view::iconButton(
            u"assets/svgs/lock_open_icon.svg"_s, t.colors.brand, 22,
            [sheet] {
                if (sheet)
                    startDetached(showConfidentialityActivationSideSheet(sheet->m_container, sheet,
                                                                         sheet->m_options.slug),
                                  sheet.data(), [] {});
            },
            m_lock);
        lock->setObjectName(u"groupInfoLock"_s);
        m_lock->layout()->addWidget(lock);
    }
}

QCoro::Task<> GroupInfoSideSheet::changePhoto()
{
    // The guarded pointer lives in the coroutine frame. After a suspension it can tell whether the
    // sheet still exists, which the raw this pointer can't, so the code below goes through it.
    QPointer<GroupInfoSideSheet> sheet(this);
    // The shared pointer is held in the frame so the use case stays alive while the picker is
    // open.
    std::shared_ptr<PickSingleGalleryImageUseCase> picker =
        m_container.read(pickSingleGalleryImageUseCaseProvider);
    auto picking = picker->call();
    const Result<std::optional<PickedFile>> picked = co_await std::move(picking);
    if (!sheet)
        co_return;
    // Failure and cancelling are told apart: a failure shows a toast, while a successful result
    // holding no file means nothing was picked and ends quietly.
    if (picked.failure()) {
        AppToast::show(AppLocalizations::of(sheet).memberGroupFailedToSelectImage(),
                       groupInfoToast(true));
        co_return;
    }
    if (!*picked.data())
        co_return;
    // The result is dropped because success and failure are reported through the group state,
    // where the constructor's subscription shows the toasts. The sheet isn't touched after this
    // wait, so no second check is needed.
    auto uploading = sheet->m_container.read(groupInfoProvider(sheet->m_options.slug).notifier())
                         .uploadPhoto((*picked.data())->path, sheet->m_options.conversationId);
    (void)co_await std::move(uploading);
}

void GroupInfoSideSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), theme().scheme.surface);
}

RenameGroupSideSheet::RenameGroupSideSheet(ProviderContainer &container, QString slug,
                                           QString currentName, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_slug(std::move(slug))
    , m_currentName(std::move(currentName))
    , m_field(nullptr)
    , m_update(nullptr)
{
    setObjectName(u"renameGroupSheet"_s);
    const AppTheme &t = theme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(t.spacing.lg, t.spacing.md, t.spacing.lg, t.spacing.lg);
    column->setSpacing(t.spacing.md);
    auto *header = new QHBoxLayout;
    CommonButton *back =
        member_view::iconButton(u"assets/svgs/chevron_left_icon.svg"_s, t.colors.primaryText, 28,
                                [this] { member_view::closeRouteOf(this); });
    header->addWidget(back);
    const QString caption = AppLocalizations::of(parent).memberGroupName();
    header->addWidget(
        member_view::label(caption, t.font(t.text.titleMedium), t.colors.primaryText, this), 1);
    column->addLayout(header);
    column->addWidget(member_view::label(caption, t.font(t.text.bodyMedium), t.hintColor, this));
    CommonTextField::Options field;
    field.initialValue = m_currentName;
    field.hintText = AppLocalizations::of(parent).memberEnterGroupName();
    field.autofocus = true;
    m_field = new CommonTextField(field, this);
    m_field->setObjectName(u"renameGroupField"_s);
    column->addWidget(m_field);
    // refresh() uses m_update, which is still null here, so the field's text mustn't change
    // between this line and the creation of the button.
    connect(m_field, &CommonTextField::textChanged, this, [this] { refresh(); });
    CommonButton::Options update;
    update.label = AppLocalizations::of(parent).rolesUpdate();
    update.width = 120;
    update.height = 44;
    m_update = new CommonButton(
        update,
        [this] {
            // Repeats the conditions from refresh(), so a blank or unchanged name is never sent
            // even if the callback runs while the button should be disabled.
            const QString name = m_field->text().trimmed();
            if (name.isEmpty() || name == m_currentName)
                return groupInfoDone();
            return m_container.read(groupInfoProvider(m_slug).notifier()).updateName(name);
        },
        this);
    m_update->setObjectName(u"renameGroupUpdate"_s);
    column->addWidget(m_update, 0, Qt::AlignRight);
    column->addStretch(1);
    m_stateSub = m_container.listen(groupInfoProvider(m_slug), [this](const GroupInfoState &state) {
        if (state.nameError && state.nameError != m_lastError)
            AppToast::show(AppLocalizations::of(this).memberFailedToUpdateGroupName(),
                           groupInfoToast(true, *state.nameError));
        // Worked out before m_lastSuccess is overwritten, so it is true only on the step from
        // false to true. A later state that still carries the flag neither repeats the toast nor
        // closes again.
        const bool succeeded = state.lastNameUpdateSuccess && !m_lastSuccess;
        m_lastError = state.nameError;
        m_lastSuccess = state.lastNameUpdateSuccess;
        refresh();
        if (succeeded) {
            AppToast::show(AppLocalizations::of(this).memberGroupNameUpdatedSuccessfully(),
                           groupInfoToast(false));
            // Closing comes last, so nothing in the handler uses the sheet once its route is being
            // closed.
            member_view::closeRouteOf(this);
        }
    });
    // Sets the button's first state: with the field still holding a current name that has no outer
    // spaces, it starts disabled.
    refresh();
}

RenameGroupSideSheet::~RenameGroupSideSheet() = default;

// Compares the trimmed text with the current name. With "Team" as the current name, " Team " and
// blanks leave the button disabled and "Team A" enables it, unless a rename is already running.
void RenameGroupSideSheet::refresh()
{
    const QString name = m_field->text().trimmed();
    const bool renaming = m_container.read(groupInfoProvider(m_slug)).isUpdatingName;
    m_update->setLoading(renaming);
    m_update->setEnabled(!renaming && !name.isEmpty() && name != m_currentName);
}

void RenameGroupSideSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), theme().scheme.surface);
}

// Returns at once without a context, before a sheet is created. The container is held by reference
// across the wait, so it must outlive the task, while the options are the task's own copy.
QCoro::Task<> showGroupInfoSideSheet(ProviderContainer &container, QWidget *context,
                                     GroupInfoOptions options)
{
    if (!context)
        co_return;
    // A fixed panel width on desktop sizes, the whole window width otherwise.
    const qreal width = ScreenSizeUtil::isDesktopSize(context)
                            ? qreal(GroupInfoSideSheet::kDesktopWidth)
                            : qreal(ScreenSizeUtil::windowSize(context).width());
    auto shown =
        AppSideSheet::right(new GroupInfoSideSheet(container, std::move(options)), context, width);
    co_await std::move(shown);
}

QCoro::Task<> showRenameGroupSideSheet(ProviderContainer &container, QWidget *context, QString slug,
                                       QString currentName)
{
    if (!context)
        co_return;
    // Uses the info sheet's desktop width, so the rename sheet opened from it has the same size.
    const qreal width = ScreenSizeUtil::isDesktopSize(context)
                            ? qreal(GroupInfoSideSheet::kDesktopWidth)
                            : qreal(ScreenSizeUtil::windowSize(context).width());
    auto shown = AppSideSheet::right(
        new RenameGroupSideSheet(container, std::move(slug), std::move(currentName)), context,
        width);
    co_await std::move(shown);
}

} // namespace tavrin

#include "moc_group_info_side_sheet.cpp"
