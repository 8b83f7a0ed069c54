/*
 * Shows and changes the sound switch through one shared state, notificationSettingsProvider.
 * Clicks on the on and off rows write to its notifier, and the bindings then redraw the speaker
 * and whatever rows are open, so no click handler marks a row as selected itself. The desktop menu
 * and the bottom sheet both wrap a SoundRowsHolder, which gets its rows from buildRows and keeps
 * them current through renderRows. The third row closes its holder first and then opens the sound
 * side sheet.
 */
#include "features/notification/presentation/notification_setting_icon.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/notification/domain/notification_providers.h"
#include "features/notification/presentation/notification_metrics.h"
#include "features/notification/presentation/notification_sound_rows.h"
#include "features/notification/presentation/notification_sound_side_sheet.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/layout/screen_size_util.h"
#include "shared/menus/anchored_dropdown.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The speaker itself: painted, so that its picture and colour follow the switch.
class SpeakerButton final : public QAbstractButton {
public:
    SpeakerButton(ProviderContainer &container, QWidget *parent)
        : QAbstractButton(parent)
        , m_container(container)
    {
        setObjectName(u"notificationSoundButton"_s);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // The icon plus padding on both sides: an icon of 24 with a spacing of 8 gives a square of
        // 40. The menu's offset in NotificationSettingIcon uses the same sum, so the two must
        // change together.
        const int side = theme().iconSize.lg + 2 * theme().spacing.sm;
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || hasFocus()) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.radius.md,
                                 t.radius.md);
            painter.fillPath(shape, t.colors.tintedSurface);
        }
        // Read at paint time rather than cached. The button has no binding of its own and relies
        // on NotificationSettingIcon::render() to call update() when the setting changes.
        const bool on = m_container.read(notificationSettingsProvider).soundOn;
        const qreal icon = t.iconSize.lg;
        const QRectF box((width() - icon) / 2, (height() - icon) / 2, icon, icon);
        CommonSvg::paint(painter, box,
                         on ? u"assets/svgs/sound_on.svg"_s : u"assets/svgs/sound_mute.svg"_s,
                         on ? t.colors.primaryText : AppColors::dangerRed());
    }
    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        // The hover background depends on underMouse(), which is looked up only while painting, so
        // entering and leaving both ask for a repaint.
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QAbstractButton::leaveEvent(event);
        update();
    }

private:
    // Borrowed, not owned: the container must outlive the button.
    ProviderContainer &m_container;
};

// The desktop menu's card.
class SoundMenuCard final : public QWidget {
public:
    explicit SoundMenuCard(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(u"notificationSoundMenu"_s);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half pixel inset puts the 1 px outline on whole pixels: on a card 100 px wide the
        // path runs from 0.5 to 99.5, and the stroke covers 0 to 1 and 99 to 100 without being cut
        // off at the edge.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.radius.md,
                             t.radius.md);
        painter.fillPath(shape, t.scheme.surface);
        painter.setPen(QPen(t.colors.border, 1));
        painter.drawPath(shape);
    }
};

// Keeps the rows of a menu or sheet on the saved settings while it is open.
void renderRows(ProviderContainer &container, const QList<NotificationSoundRow *> &rows,
                const AppLocalizations &l10n)
{
    // Rows are addressed by position, in the order buildRows returns them: 0 is on, 1 is off, 2 is
    // the chosen sound. A change of order there has to be made here too.
    const NotificationSettingsState &settings = container.read(notificationSettingsProvider);
    const NotificationMetrics m = notificationMetrics(theme());
    rows[0]->setLabel(l10n.notifSoundOn());
    rows[0]->setSelected(settings.soundOn);
    rows[1]->setLabel(l10n.notifSoundOff());
    rows[1]->setSelected(!settings.soundOn);
    rows[2]->setLabel(notificationSoundLabel(settings.sound));
    rows[2]->setEnabled(settings.soundOn);
    // The effect is created on the first render and found again on later ones. The row owns it
    // once it is set, so there is nothing to delete here.
    auto *dim = qobject_cast<QGraphicsOpacityEffect *>(rows[2]->graphicsEffect());
    if (!dim) {
        dim = new QGraphicsOpacityEffect(rows[2]);
        rows[2]->setGraphicsEffect(dim);
    }
    // The metric is a percentage and the effect wants a fraction: 40 becomes an opacity of 0.4.
    dim->setOpacity(settings.soundOn ? 1.0 : m.dimmedPercent / 100.0);
}

// A menu or sheet that renders its rows as the settings change.
class SoundRowsHolder final : public QWidget {
public:
    SoundRowsHolder(ProviderContainer &container, bool tile, std::function<void()> closing,
                    QWidget *parent)
        : QWidget(parent)
    {
        // The rows must exist before the binding is made, because its callback indexes m_rows.
        // They are children of this holder but not laid out; the menu and the bottom sheet each
        // add a layout with their own spacing.
        m_rows = NotificationSettingIcon::buildRows(container, this, tile, std::move(closing));
        m_binding = bindView(
            this, container,
            [this, &container] { renderRows(container, m_rows, AppLocalizations::of(this)); },
            notificationSettingsProvider);
    }
    [[nodiscard]] const QList<NotificationSoundRow *> &rows() const { return m_rows; }

private:
    QList<NotificationSoundRow *> m_rows;
    ViewBinding m_binding;
};

} // namespace

NotificationSettingIcon::NotificationSettingIcon(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_dropdown(nullptr)
{
    const NotificationMetrics m = notificationMetrics(theme());
    AnchoredDropdown::Options options;
    // The dropdown calls this to get its trigger. The button is remembered in m_trigger so that
    // render() can reach it, and its click goes to open(), which chooses between menu and sheet,
    // instead of straight to the dropdown.
    options.trigger = [this](AnchoredDropdown &dropdown) -> QWidget * {
        auto *button = new SpeakerButton(m_container, &dropdown);
        m_trigger = button;
        connect(button, &QAbstractButton::clicked, this, [this] { open(); });
        return button;
    };
    // Builds a new card on each call. The close callback travels through SoundRowsHolder to
    // buildRows, where only the sound row uses it; choosing on or off does not call it.
    options.menu = [this](std::function<void()> close) -> QWidget * {
        auto *card = new SoundMenuCard;
        auto *layout = new QVBoxLayout(card);
        const int pad = theme().spacing.xs;
        layout->setContentsMargins(pad, pad, pad, pad);
        layout->setSpacing(0);
        auto *holder = new SoundRowsHolder(m_container, false, std::move(close), card);
        auto *rows = new QVBoxLayout(holder);
        rows->setContentsMargins(QMargins());
        rows->setSpacing(0);
        for (NotificationSoundRow *row : holder->rows())
            rows->addWidget(row);
        layout->addWidget(holder);
        return card;
    };
    // With a menu of 170 and a speaker of 40, the horizontal offset below is -130, so the menu's
    // right edge lands at 40, level with the speaker's.
    options.width = AnchoredDropdownWidth::fixedWidth(m.menuWidth);
    // The menu hangs from the speaker's right edge, towards the page.
    options.offset =
        QPoint(-m.menuWidth + theme().iconSize.lg + 2 * theme().spacing.sm, theme().spacing.xs);
    options.autoFlip = true;
    m_dropdown = new AnchoredDropdown(std::move(options), this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->addWidget(m_dropdown);
    m_binding = bindView(
        this, m_container, [this] { render(); }, notificationSettingsProvider);
}

NotificationSettingIcon::~NotificationSettingIcon() = default;

QWidget *NotificationSettingIcon::menu() const
{
    return m_dropdown->menu();
}

void NotificationSettingIcon::render()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const bool on = m_container.read(notificationSettingsProvider).soundOn;
    // Null until the dropdown has asked for its trigger, so an earlier render has nothing to
    // update.
    if (m_trigger) {
        // The accessible name tells the current state, while the tooltip names the setting and
        // stays the same for both.
        m_trigger->setAccessibleName(on ? l10n.notifSoundOn() : l10n.notifSoundOff());
        m_trigger->setToolTip(l10n.notifSoundSetting());
        // Needed for the picture: the button reads the setting when it paints, so a new state
        // shows only after a repaint.
        m_trigger->update();
    }
}

void NotificationSettingIcon::open()
{
    // Measured on the whole window and at each click, so a window resized in between gets the form
    // that fits it now.
    if (ScreenSizeUtil::isDesktopSize(window()->size()))
        m_dropdown->toggle();
    else
        openBottomSheet();
}

// The parent owns the rows and is also the context of their connections, so the handlers are
// disconnected when it goes. The rows come back without labels or selection; the caller has to
// render them.
QList<NotificationSoundRow *> NotificationSettingIcon::buildRows(ProviderContainer &container,
                                                                 QWidget *parent, bool tile,
                                                                 std::function<void()> closing)
{
    const NotificationSoundRow::Form form =
        tile ? NotificationSoundRow::Form::tile : NotificationSoundRow::Form::menuLine;
    auto *on = new NotificationSoundRow({u"assets/svgs/sound_on.svg"_s, std::nullopt,
                                         NotificationSoundRow::Trailing::radio, form, tile},
                                        parent);
    on->setObjectName(u"notificationMenuSoundOn"_s);
    // Red is fixed for this icon. The other two rows pass no colour and take the text colour when
    // they are painted.
    auto *off = new NotificationSoundRow({u"assets/svgs/sound_mute.svg"_s, AppColors::dangerRed(),
                                          NotificationSoundRow::Trailing::radio, form, tile},
                                         parent);
    off->setObjectName(u"notificationMenuSoundOff"_s);
    auto *sound = new NotificationSoundRow({u"assets/svgs/music_note.svg"_s, std::nullopt,
                                            NotificationSoundRow::Trailing::chevron, form, tile},
                                           parent);
    sound->setObjectName(u"notificationMenuSound"_s);
    // The handlers outlive this call, so they copy a pointer to the container, which must itself
    // outlive the rows.
    ProviderContainer *session = &container;
    // Only the setting changes here; the radio marks follow when the holder's binding runs
    // renderRows.
    QObject::connect(on, &QAbstractButton::clicked, parent, [session] {
        session->read(notificationSettingsProvider.notifier()).setSoundOn(true);
    });
    QObject::connect(off, &QAbstractButton::clicked, parent, [session] {
        session->read(notificationSettingsProvider.notifier()).setSoundOn(false);
    });
    QObject::connect(sound, &QAbstractButton::clicked, parent,
                     [session, parent, closing = std::move(closing)] {
                         // renderRows disables this row while sounds are off, but rows start out
                         // enabled, so the handler checks the setting itself.
                         if (!session->read(notificationSettingsProvider).soundOn)
                             return;
                         // The sheet opens over the window, once what held
                         // the row is closing.
                         QPointer<QWidget> anchor(parent->window());
                         // The anchor is settled before closing() runs, since the row and its
                         // parent may be gone afterwards. The root navigator is preferred to the
                         // row's own window, which may be the very thing being closed.
                         if (Navigator *root = Navigator::root())
                             anchor = root;
                         if (closing)
                             closing();
                         // The guarded pointer turns null if closing took the anchor down too, and
                         // then no sheet opens.
                         if (anchor)
                             NotificationSoundSettingSideSheet::show(*session, anchor);
                     });
    return {on, off, sound};
}

void NotificationSettingIcon::openBottomSheet()
{
    const AppTheme &t = theme();
    auto *sheet = new QWidget;
    sheet->setObjectName(u"notificationSoundBottomSheet"_s);
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(SpacingTokens::all(t.spacing.lg));
    column->setSpacing(t.spacing.sm);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(AppLocalizations::of(this).notifSoundSetting(), sheet);
    title->setFont(t.font(t.text.subtitle));
    header->addWidget(title, 1);
    // closeSheet is kept by both the close button and the sound row, so it holds a guarded
    // pointer: a call after the sheet is destroyed does nothing.
    QPointer<QWidget> shown(sheet);
    const auto closeSheet = [shown] {
        if (!shown)
            return;
        // Pops the sheet's own route by name of its widget rather than whatever is on top, so a
        // route opened above it is not closed by mistake.
        if (Navigator *navigator = Navigator::of(shown))
            navigator->popRoute(navigator->routeOf(shown));
    };
    CommonButton *close = CommonButton::square(u"assets/svgs/cross_icon.svg"_s,
                                               syncAction([closeSheet] { closeSheet(); }));
    // The header layout belongs to no widget until it is added to the column below, so the button
    // is given its parent directly.
    close->setParent(sheet);
    close->setObjectName(u"notificationSoundBottomSheetClose"_s);
    header->addWidget(close);
    column->addLayout(header);
    // Same rows and binding as the menu, in the tile form; closeSheet takes the place of the
    // dropdown's close callback.
    auto *holder = new SoundRowsHolder(m_container, true, closeSheet, sheet);
    auto *rows = new QVBoxLayout(holder);
    rows->setContentsMargins(QMargins());
    rows->setSpacing(t.spacing.sm);
    for (NotificationSoundRow *row : holder->rows())
        rows->addWidget(row);
    column->addWidget(holder);
    AppSideSheet::ModalOptions options;
    options.backgroundColor = t.scheme.surface;
    options.isScrollControlled = true;
    options.topRadius = t.radius.lg;
    // The modal's result is ignored because the rows have already written each choice to the
    // settings by the time the sheet closes.
    startDetached(AppSideSheet::modal(sheet, this, options), this,
                  [](const std::optional<QVariant> &) {});
}

} // namespace tavrin

#include "moc_notification_setting_icon.cpp"
