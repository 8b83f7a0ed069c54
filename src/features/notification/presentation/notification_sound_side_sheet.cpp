/*
 * Lets the user edit two drafts, sound on or off and the chosen sound, and saves them only in
 * confirm(). Clicks reach setSoundOnDraft() or chooseSound(), which change a draft, start or stop
 * the preview and call render(). render() rebuilds the visible state from the drafts, the saved
 * settings and the preview, and the view binding ties it to the two providers as well. show()
 * makes the sheet and hands it to the side sheet host.
 */
#include "features/notification/presentation/notification_sound_side_sheet.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/notification/domain/notification_providers.h"
#include "features/notification/domain/notification_sound_preview.h"
#include "features/notification/presentation/notification_metrics.h"
#include "features/notification/presentation/notification_sound_rows.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/side_sheet_back_header.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

// Both drafts start from the saved settings, so the confirm button has nothing to save until one
// of them changes. The header title and the translated labels are left empty here because render()
// sets them. The view binding is made last: render() uses the rows, tiles and button without null
// checks, so they must exist first.
NotificationSoundSettingSideSheet::NotificationSoundSettingSideSheet(ProviderContainer &container,
                                                                     QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_soundOnDraft(container.read(notificationSettingsProvider).soundOn)
    , m_soundDraft(container.read(notificationSettingsProvider).sound)
    , m_header(new SideSheetBackHeader(QString(), {}, nullptr, this))
    , m_heading(new QLabel(this))
{
    setObjectName(u"notificationSoundSheet"_s);
    const AppTheme &t = theme();
    const NotificationMetrics m = notificationMetrics(t);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(QMargins());
    outer->setSpacing(0);
    m_header->setObjectName(u"notificationSoundBack"_s);
    outer->addWidget(m_header);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(SpacingTokens::all(t.spacing.lg));
    column->setSpacing(t.spacing.md);
    outer->addLayout(column, 1);

    auto *modes = new QHBoxLayout;
    modes->setSpacing(t.spacing.md);
    m_on = new NotificationSoundRow({u"assets/svgs/sound_on.svg"_s, std::nullopt,
                                     NotificationSoundRow::Trailing::radio,
                                     NotificationSoundRow::Form::tile, false},
                                    this);
    m_on->setObjectName(u"notificationSoundOn"_s);
    connect(m_on, &QAbstractButton::clicked, this, [this] { setSoundOnDraft(true); });
    m_off = new NotificationSoundRow({u"assets/svgs/sound_mute.svg"_s, AppColors::dangerRed(),
                                      NotificationSoundRow::Trailing::radio,
                                      NotificationSoundRow::Form::tile, false},
                                     this);
    m_off->setObjectName(u"notificationSoundOff"_s);
    connect(m_off, &QAbstractButton::clicked, this, [this] { setSoundOnDraft(false); });
    modes->addWidget(m_on, 1);
    modes->addWidget(m_off, 1);
    column->addLayout(modes);
    column->addWidget(m_heading);

    m_tileBlock = new QWidget(this);
    auto *tiles = new QVBoxLayout(m_tileBlock);
    tiles->setContentsMargins(QMargins());
    tiles->setSpacing(t.spacing.sm);
    // m_tiles has three slots and is indexed by position here and in render(), so
    // kNotificationSounds must not grow beyond the array's size.
    for (size_t i = 0; i < kNotificationSounds.size(); ++i) {
        const NotificationSound sound = kNotificationSounds.at(i);
        m_tiles[i] = new NotificationSoundRow({u"assets/svgs/music_note.svg"_s, std::nullopt,
                                               NotificationSoundRow::Trailing::radio,
                                               NotificationSoundRow::Form::tile, true},
                                              m_tileBlock);
        m_tiles[i]->setObjectName(u"notificationSound_"_s + notificationSoundId(sound));
        // notificationSoundLabel() takes no localizations, so this label is set once, while
        // render() renews the translated ones.
        m_tiles[i]->setLabel(notificationSoundLabel(sound));
        // The sound is captured by value because the loop variable ends with its iteration.
        connect(m_tiles[i], &QAbstractButton::clicked, this, [this, sound] { chooseSound(sound); });
        tiles->addWidget(m_tiles[i]);
    }
    column->addWidget(m_tileBlock);
    column->addStretch(1);
    CommonButton::Options confirm;
    confirm.width = m.confirmWidth;
    confirm.height = m.confirmHeight;
    // The local options are also named confirm and hide the method, hence the explicit this->.
    m_confirm = new CommonButton(confirm, syncAction([this] { this->confirm(); }), this);
    m_confirm->setObjectName(u"notificationSoundConfirm"_s);
    column->addWidget(m_confirm, 0, Qt::AlignRight);

    // The preview lives while the sheet watches it: closing the sheet ends it
    // and so stops a sound still playing.
    m_binding = bindView(
        this, m_container, [this] { render(); }, notificationSettingsProvider,
        notificationSoundPreviewProvider);
}

NotificationSoundSettingSideSheet::~NotificationSoundSettingSideSheet() = default;

// Compares with the saved settings, not with a "touched" flag: choosing another sound makes this
// true, and going back to the saved one makes it false again.
bool NotificationSoundSettingSideSheet::canConfirm() const
{
    const NotificationSettingsState &saved = m_container.read(notificationSettingsProvider);
    return saved.soundOn != m_soundOnDraft || saved.sound != m_soundDraft;
}

// Switching off also stops a running preview; switching on starts none. The sound draft is kept,
// so the same tile is still marked when sounds come back on.
void NotificationSoundSettingSideSheet::setSoundOnDraft(bool on)
{
    m_soundOnDraft = on;
    if (!on)
        m_container.read(notificationSoundPreviewProvider.notifier()).stop();
    render();
}

// Each accepted choice calls play(), also for the tile already marked, so a sound can be heard
// again without changing the draft.
void NotificationSoundSettingSideSheet::chooseSound(NotificationSound sound)
{
    // render() disables the tiles in this state, but the method is public and can be called
    // without a click.
    if (!m_soundOnDraft)
        return;
    m_soundDraft = sound;
    m_container.read(notificationSoundPreviewProvider.notifier()).play(sound);
    render();
}

void NotificationSoundSettingSideSheet::confirm()
{
    if (!canConfirm())
        return;
    NotificationSettingsNotifier &settings =
        m_container.read(notificationSettingsProvider.notifier());
    // Both values are written even when only one differs from the saved state.
    settings.setSoundOn(m_soundOnDraft);
    settings.selectSound(m_soundDraft);
    // Without a navigator the settings are still saved, but the sheet is not closed from here.
    if (Navigator *navigator = Navigator::of(this))
        navigator->popRoute(navigator->routeOf(this));
}

// Can run any number of times: it only sets properties from the current state and starts no sound.
void NotificationSoundSettingSideSheet::render()
{
    const AppTheme &t = theme();
    const NotificationMetrics m = notificationMetrics(t);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    fillWith(this, t.scheme.surface);
    m_header->setTitle(l10n.notifSoundSetting());
    m_heading->setFont(t.font(t.text.titleSmall));
    m_heading->setText(l10n.notifChooseSounds());
    m_on->setLabel(l10n.notifSoundOn());
    m_on->setSelected(m_soundOnDraft);
    m_off->setLabel(l10n.notifSoundOff());
    m_off->setSelected(!m_soundOnDraft);
    // Empty when nothing plays. An empty optional equals no sound, so the comparison below then
    // hides the waveform on each tile.
    const std::optional<NotificationSound> previewing =
        m_container.read(notificationSoundPreviewProvider);
    for (size_t i = 0; i < kNotificationSounds.size(); ++i) {
        const NotificationSound sound = kNotificationSounds.at(i);
        // The mark follows the draft and the waveform follows the preview, so a tile can be marked
        // without playing.
        m_tiles[i]->setSelected(sound == m_soundDraft);
        m_tiles[i]->setPreviewing(previewing == sound);
    }
    // Sounds off: the choice stays marked, dimmed and out of reach.
    m_tileBlock->setEnabled(m_soundOnDraft);
    auto *dim = qobject_cast<QGraphicsOpacityEffect *>(m_tileBlock->graphicsEffect());
    // The effect is created on the first pass and reused later. The widget takes ownership of it,
    // and setting a new one would delete the old.
    if (!dim) {
        dim = new QGraphicsOpacityEffect(m_tileBlock);
        m_tileBlock->setGraphicsEffect(dim);
    }
    // Opacity runs from 0 to 1, so a percentage of 40 would become 0.4.
    dim->setOpacity(m_soundOnDraft ? 1.0 : m.sheetDimmedPercent / 100.0);
    m_confirm->setLabel(l10n.notifConfirm());
    m_confirm->setEnabled(canConfirm());
}

void NotificationSoundSettingSideSheet::show(ProviderContainer &container, QWidget *context)
{
    if (!context)
        return;
    auto *sheet = new NotificationSoundSettingSideSheet(container, context);
    // From here no parent widget owns the sheet; it is passed on to AppSideSheet::right() below.
    sheet->setParent(nullptr);
    const bool desktop = ScreenSizeUtil::isDesktopSize(context->window()->size());
    const qreal width =
        desktop ? notificationMetrics(theme()).soundSheetWidth : context->window()->width();
    // The coroutine takes its values as parameters, not captures: parameters are copied into its
    // frame, while the lambda object is gone after this statement and captures would dangle once
    // the coroutine suspends.
    startDetached([](QWidget *shown, QWidget *from, qreal wide) -> QCoro::Task<> {
        auto showing = AppSideSheet::right(shown, from, wide);
        (void)co_await std::move(showing);
    }(sheet, context, width));
}

} // namespace tavrin

#include "moc_notification_sound_side_sheet.cpp"
