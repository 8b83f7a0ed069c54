/*
 * Shows the personal settings in one of three forms and opens the screens behind them. A wide
 * window gets a rail with the chosen section beside it; a narrow one gets a grid of cards, or a
 * single section if the page was opened for one. One entry table drives both rail and grid.
 * rebuild() replaces the whole body when the form, the permissions or the chosen section changes,
 * while render() otherwise just retitles and repaints. Entries with a section stay within this
 * page type, and the others go through activate().
 */
#include "features/settings/presentation/personal_setting_page.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/notification/domain/notification_providers.h"
#include "features/settings/domain/settings_providers.h"
#include "features/settings/presentation/data_storage_side_sheet.h"
#include "features/settings/presentation/interface_setup_side_sheet.h"
#include "features/settings/presentation/language_side_sheet.h"
#include "features/settings/presentation/setting_choice_section.h"
#include "features/settings/presentation/settings_widgets.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/side_sheet_back_header.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/navigator.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/permissions/permission_gate.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kRailWidth = 280;

// One row of the rail and the grid. A row with a section opens it in a page of this kind; a row
// without one is opened by its screen. The permission flag has a default and stands last, so rows
// that need no permission can leave it out.
struct PersonalEntry {
    int group;
    const char16_t *name;
    AppText title;
    const char16_t *icon;
    PersonalScreen screen;
    std::optional<PersonalSettingSection> section;
    bool needsSignaturePermission = false;
};

// Indexed by PersonalEntry::group, so a group number must lie between 0 and 3. A further group
// also needs the loop bound in buildGrid() raised.
constexpr AppText kGroupTitles[4] = {&AppLocalizationsTexts::settingsGroupAppearanceInterface,
                                     &AppLocalizationsTexts::settingsGroupChatNotifications,
                                     &AppLocalizationsTexts::settingsDataStorage,
                                     &AppLocalizationsTexts::settingsGroupSecurityPrivacy};

// Rows of one group must stay together: the rail writes a heading whenever the group number
// changes, so a group 0 row placed after group 1 would bring a second heading. The table has
// static storage, which lets the click and text callbacks keep pointers and references to its
// rows.
const PersonalEntry kPersonalEntries[] = {
    {0, u"interfaceSetup", &AppLocalizationsTexts::settingsInterfaceSetup, u"assets/svgs/light.svg",
     PersonalScreen::interfaceSetup, std::nullopt},
    {0, u"createSignature", &AppLocalizationsTexts::settingsCreateSignature,
     u"assets/svgs/signature_icon.svg", PersonalScreen::createSignature,
     PersonalSettingSection::createSignature, true},
    {0, u"language", &AppLocalizationsTexts::settingsLanguage, u"assets/svgs/language_icon.svg",
     PersonalScreen::language, std::nullopt},
    {0, u"displaySetting", &AppLocalizationsTexts::settingsDisplaySetting,
     u"assets/svgs/display_setting_icon.svg", PersonalScreen::displaySetting,
     PersonalSettingSection::displaySetting},
    {1, u"chatSetting", &AppLocalizationsTexts::settingsChatSetting,
     u"assets/svgs/chat_setting_icon.svg", PersonalScreen::chatSetting,
     PersonalSettingSection::chatSetting},
    {1, u"notificationSound", &AppLocalizationsTexts::settingsNotificationSound,
     u"assets/svgs/nav/notification_icon.svg", PersonalScreen::notificationSound, std::nullopt},
    {1, u"archivedChat", &AppLocalizationsTexts::settingsArchivedChat,
     u"assets/svgs/archive_icon.svg", PersonalScreen::archivedChat,
     PersonalSettingSection::archivedChat},
    {2, u"autoDownload", &AppLocalizationsTexts::settingsEntryAutoDownload,
     u"assets/svgs/database.svg", PersonalScreen::dataStorage, std::nullopt},
    {3, u"accessLogs", &AppLocalizationsTexts::settingsEntryAccessLogs,
     u"assets/svgs/device_manage.svg", PersonalScreen::activeDevices, std::nullopt},
};

QString sectionTitle(const AppLocalizations &l10n, PersonalSettingSection section)
{
    switch (section) {
    case PersonalSettingSection::chatSetting: return l10n.settingsChatSetting();
    case PersonalSettingSection::displaySetting: return l10n.settingsDisplaySetting();
    case PersonalSettingSection::archivedChat: return l10n.settingsArchivedChat();
    case PersonalSettingSection::createSignature: return l10n.settingsCreateSignature();
    }
    // Reached only by a value outside the enumerators, as each of the four cases returns. Leaving
    // out a default lets the compiler warn when a new section has no title.
    return {};
}

// One entry of the rail (icon and label; tinted while its section is shown)
// or of the grid (a card with the icon in a tile above the label).
class PersonalEntryButton final : public QAbstractButton {
public:
    // Decides both the size hint and the way of painting; it is set in the constructor and does
    // not change afterwards.
    enum class Form : quint8 { railItem, gridCard };

    PersonalEntryButton(Form form, QString icon, QWidget *parent)
        : QAbstractButton(parent)
        , m_form(form)
        , m_icon(std::move(icon))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // The width stretches with the layout, while the height is held to what sizeHint() gives.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The size hint depends on the theme's text scale, so a theme change needs new geometry as
        // well as a repaint.
        m_binding = bindView(this, [this] { updateGeometry(), update(); });
    }

    void setSelected(bool selected)
    {
        m_selected = selected;
        update();
    }

    /// Follows the chosen notification sound, whose name the entry shows.
    void showNotificationSound(ProviderContainer &container)
    {
        // Passing the provider makes the binding run again when the notification settings change.
        // Entries on which this is not called keep an empty subtitle, and paintEvent() then gives
        // the label all the room. The captured container must outlive the button.
        m_subtitleBinding = bindView(
            this, container,
            [this, &container] {
                m_subtitle =
                    notificationSoundLabel(container.read(notificationSettingsProvider).sound);
                // The value is painted by hand rather than held in a child label, so assistive
                // tools get it through the description.
                setAccessibleDescription(m_subtitle);
                update();
            },
            notificationSettingsProvider);
    }
    [[nodiscard]] QString subtitle() const { return m_subtitle; }

    QSize sizeHint() const override
    {
        // Only the height follows the text scale: at 1.25 a rail item is 50 high and a grid card
        // 120, while the widths stay 240 and 150.
        const qreal scale = theme().textScaleFactor;
        return m_form == Form::railItem ? QSize(240, qRound(40 * scale))
                                        : QSize(150, qRound(96 * scale));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A scheme may leave onSurfaceVariant unset, and an invalid colour would not give a usable
        // muted tone.
        const QColor muted =
            t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant : t.scheme.onSurface;
        if (m_form == Form::railItem) {
            const QColor ink =
                m_selected ? (t.isDark() ? t.scheme.onPrimary : t.brandAccent()) : muted;
            // Hover and keyboard focus share the lighter tint; selection wins over both because
            // the fill colour tests it first.
            if (m_selected || underMouse() || hasFocus()) {
                QPainterPath shape;
                shape.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 8, 8);
                painter.fillPath(shape,
                                 m_selected ? t.colors.accentSurface : t.colors.tintedSurface);
            }
            // Centres the 18 pixel icon at any text scale: with a height of 40, mid is 20 and the
            // icon spans 11 to 29.
            const int mid = height() / 2;
            CommonSvg::paint(painter, QRectF(14, mid - 9, 18, 18), m_icon, ink);
            painter.setPen(ink);
            painter.setFont(
                t.font(t.text.caption.withWeight(m_selected ? QFont::DemiBold : QFont::Medium)));
            // The text starts 12 pixels after the icon, which ends at 32, and stops 8 before the
            // right edge. At a width of 240 the box is 188 wide.
            QRect textBox(44, 0, width() - 52, height());
            if (!m_subtitle.isEmpty()) {
                // The setting's value at the right, the label keeping the rest.
                painter.save();
                painter.setPen(muted);
                painter.setFont(t.font(t.text.micro));
                // Measured after the smaller font is set, or the width would be that of the
                // label's font. The value takes at most half the box: of 188 pixels a long name
                // gets 94 and is elided, a short one just its own width.
                const int valueWidth = std::min(painter.fontMetrics().horizontalAdvance(m_subtitle),
                                                textBox.width() / 2);
                painter.drawText(
                    QRect(textBox.right() - valueWidth, 0, valueWidth, height()),
                    Qt::AlignVCenter | Qt::AlignRight,
                    painter.fontMetrics().elidedText(m_subtitle, Qt::ElideRight, valueWidth));
                // Brings back the label's ink and font, which were set before the value was
                // painted.
                painter.restore();
                // Shortens the label's box by the value and a gap, so the two texts cannot
                // overlap.
                textBox.setRight(textBox.right() - valueWidth - t.spacing.sm);
            }
            painter.drawText(
                textBox, Qt::AlignVCenter | Qt::AlignLeft,
                painter.fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width()));
            return;
        }
        // The half pixel inset puts the centre of the 1 pixel border in the middle of a pixel,
        // which keeps the straight edges sharp.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, 12, 12);
        painter.fillPath(shape, t.scheme.surface);
        painter.setPen(QPen(hasFocus() ? t.brandAccent() : t.colors.border, 1));
        painter.drawPath(shape);
        // Centred across the card: at a width of 150 it runs from 55 to 95, and from 14 to 54
        // downwards. The label below begins at 58.
        const QRectF tile(width() / 2.0 - 20, 14, 40, 40);
        QPainterPath tileShape;
        tileShape.addRoundedRect(tile, 10, 10);
        painter.fillPath(tileShape, t.colors.accentSurface);
        CommonSvg::paint(painter, tile.adjusted(8, 8, -8, -8), m_icon, t.colors.primaryText);
        painter.setPen(t.colors.primaryText);
        painter.setFont(t.font(t.text.bodySmall));
        // Ends 2 pixels above the card's bottom. The icon tile does not scale, so the label gets
        // all the extra height: 36 pixels in a card of 96, and 60 in one of 120.
        QRect label(6, 58, width() - 12, height() - 60);
        // With a value to show, the label is cut to a single line so that the value's place is
        // known. Without one the label may wrap over the whole box.
        if (!m_subtitle.isEmpty()) {
            // One line for the label and one for the setting's value.
            const int line = painter.fontMetrics().height();
            painter.drawText(
                QRect(label.left(), label.top(), label.width(), line),
                Qt::AlignHCenter | Qt::AlignTop,
                painter.fontMetrics().elidedText(text(), Qt::ElideRight, label.width()));
            painter.setPen(muted);
            painter.setFont(t.font(t.text.micro));
            painter.drawText(
                QRect(label.left(), label.top() + line, label.width(), label.height() - line),
                Qt::AlignHCenter | Qt::AlignTop,
                painter.fontMetrics().elidedText(m_subtitle, Qt::ElideRight, label.width()));
            return;
        }
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
    }

    // The rail's hover tint is read from underMouse() while painting, so entering and leaving must
    // each ask for a repaint.
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    Form m_form;
    QString m_icon;
    bool m_selected = false;
    QString m_subtitle;
    ViewBinding m_binding;
    ViewBinding m_subtitleBinding;
};

QLabel *groupLabel(int group, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The colour is given as a function of the theme, so it can be worked out anew for the light
    // and the dark theme.
    bindLabelStyle(label, theme().text.caption.withWeight(QFont::Bold), [](const AppTheme &t) {
        return t.isDark() ? t.scheme.onPrimary : t.brandAccent();
    });
    // The group number is copied into the binding and picks a member function of the
    // localizations, so the heading can be fetched again in another language.
    bindTexts(label, [label, group](const AppLocalizations &l10n) {
        label->setText((l10n.*kGroupTitles[group])());
    });
    return label;
}

bool entryShown(ProviderContainer &container, const PersonalEntry &entry)
{
    // An entry without the flag is shown without asking for the permission. The rail, the grid and
    // firstSection() all use this test, so they agree on what is hidden.
    return !entry.needsSignaturePermission || hasPermission(container, u"view_signature"_s);
}

// The page opened without a section shows the rail's first entry that has
// one, so that the rail and what stands beside it agree from the start.
PersonalSettingSection firstSection(ProviderContainer &container)
{
    // With the signature permission this gives createSignature; without it that row is skipped and
    // displaySetting is the next with a section. interfaceSetup comes first in the table but has
    // no section.
    for (const PersonalEntry &entry : kPersonalEntries)
        if (entry.section && entryShown(container, entry))
            return *entry.section;
    return PersonalSettingSection::chatSetting;
}

} // namespace

PersonalSettingPage::PersonalSettingPage(ProviderContainer &container,
                                         std::optional<PersonalSettingSection> initialSection,
                                         QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_initial(initialSection)
    , m_section(initialSection.value_or(firstSection(container)))
{
    setObjectName(u"personalSettingPage"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_header = new SideSheetBackHeader(QString(), {}, nullptr, this);
    m_header->setObjectName(u"personalSettingHeader"_s);
    outer->addWidget(m_header);
    m_body = new QWidget(this);
    // This layout stays for the life of the page. rebuild() empties and refills it, while the
    // header above is left alone.
    new QVBoxLayout(m_body);
    m_body->layout()->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_body, 1);
    // Unsaved drafts of earlier visits are dropped when the page opens.
    container.read(chatSettingProvider.notifier()).resetDraft();
    // Both resets come before the binding that calls render(), so a section built by it starts
    // from a clean draft.
    container.read(displaySettingProvider.notifier()).resetDraft();
    m_binding = bindView(
        this, container, [this] { render(); }, currentPermissionsProvider);
}

void PersonalSettingPage::render()
{
    // A theme or language change retitles and repaints; only new permissions
    // rebuild, so the open section keeps its drafts.
    if (!m_builtPermissions || m_container.read(currentPermissionsProvider) != *m_builtPermissions)
        rebuild();
    retitle(AppLocalizations::of(this));
    update();
}

void PersonalSettingPage::retitle(const AppLocalizations &l10n)
{
    // The form is known only once the page sits in its window: titled again
    // whenever the page changes form.
    m_header->setTitle(m_desktop.value_or(false) || !m_initial ? l10n.shellProfileSetting()
                                                               : sectionTitle(l10n, *m_initial));
}

PersonalSettingPage::~PersonalSettingPage() = default;

void PersonalSettingPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The form is worked out again at each resize, but a rebuild follows only when it differs from
    // the one built. Before the first build m_desktop is empty and compares unequal to either
    // value, so the first resize also builds.
    const bool desktop = ScreenSizeUtil::isDesktopSize(this);
    if (m_desktop != desktop)
        rebuild();
}

void PersonalSettingPage::paintEvent(QPaintEvent *)
{
    // A soft grey in the light theme, the surface in the dark one.
    const AppTheme &t = theme();
    QPainter(this).fillRect(rect(), t.isDark() ? t.scheme.surface : t.colors.pageBackground);
}

void PersonalSettingPage::selectSection(PersonalSettingSection section)
{
    // Choosing the section already shown must not rebuild, as that would replace its widgets and
    // lose things such as the scroll position.
    if (section == m_section)
        return;
    m_section = section;
    rebuild();
}

void PersonalSettingPage::rebuild()
{
    // The form and the permissions are recorded here because resizeEvent() and render() compare
    // against them to decide whether what is built still fits.
    m_desktop = ScreenSizeUtil::isDesktopSize(this);
    m_builtPermissions = m_container.read(currentPermissionsProvider);
    QLayout *layout = m_body->layout();
    // takeAt() hands over the layout item but not its widget, so the two are freed separately.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Hidden now: the deletion waits for the event loop.
            widget->hide();
            // The rebuild may have been started by a click on a rail item that is itself being
            // removed. Deleting it at once would destroy the button while its signal is still
            // running.
            widget->deleteLater();
        }
        delete item;
    }
    QWidget *content = nullptr;
    // The narrow form shows m_initial, not m_section: a choice made in the rail stays in m_section
    // and returns when the window is wide again.
    if (*m_desktop) {
        content = new QWidget(m_body);
        content->setObjectName(u"personalSettingDesktop"_s);
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        QWidget *rail = buildRail();
        rail->setFixedWidth(kRailWidth);
        row->addWidget(rail);
        // The section takes what the fixed rail leaves: 920 pixels of a page 1200 wide.
        row->addWidget(buildSection(m_section, true), 1);
    } else if (m_initial) {
        content = buildSection(*m_initial, false);
    } else {
        content = buildGrid();
    }
    layout->addWidget(content);
    // The title depends on the form, and resizeEvent() comes here without passing through
    // render(). If no localizations are found, the title is left as it is.
    if (const AppLocalizations *l10n = AppLocalizations::find(this))
        retitle(*l10n);
}

QWidget *PersonalSettingPage::buildRail()
{
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(SpacingTokens::symmetric(theme().spacing.md, theme().spacing.lg));
    column->setSpacing(theme().spacing.xs);
    // No group has the number -1, so the first shown entry always writes its heading, and the
    // spacing before a heading is left out at the top.
    int group = -1;
    for (const PersonalEntry &entry : kPersonalEntries) {
        // Hidden entries are skipped before the heading is considered, so a group with nothing to
        // show would get no heading in the rail.
        if (!entryShown(m_container, entry))
            continue;
        if (entry.group != group) {
            if (group >= 0)
                column->addSpacing(theme().spacing.lg);
            group = entry.group;
            column->addWidget(groupLabel(group, panel));
        }
        auto *item = new PersonalEntryButton(PersonalEntryButton::Form::railItem,
                                             QString::fromUtf16(entry.icon), panel);
        item->setObjectName(u"railItem_"_s + QString::fromUtf16(entry.name));
        // Entries that open elsewhere have no section and are never tinted. The tint is set once
        // here, because selectSection() rebuilds the rail with each new choice.
        item->setSelected(entry.section && *entry.section == m_section);
        if (entry.screen == PersonalScreen::notificationSound)
            item->showNotificationSound(m_container);
        bindTexts(item, [item, &entry](const AppLocalizations &l10n) {
            item->setText((l10n.*entry.title)());
        });
        const PersonalEntry *chosen = &entry;
        // A section replaces the one beside the rail within this page; anything else opens its own
        // screen and leaves the rail as it was.
        connect(item, &QAbstractButton::clicked, this, [this, chosen] {
            if (chosen->section)
                selectSection(*chosen->section);
            else
                activate(chosen->screen);
        });
        column->addWidget(item);
    }
    column->addStretch(1);
    auto *scroll = themedScrollArea(panel);
    scroll->setObjectName(u"personalSettingRail"_s);
    return scroll;
}

QWidget *PersonalSettingPage::buildGrid()
{
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(SpacingTokens::all(theme().spacing.lg));
    column->setSpacing(theme().spacing.md);
    for (int group = 0; group < 4; ++group) {
        // The heading is added before the entries are tested, so each group should keep an entry
        // that needs no permission. In the present table all four do.
        column->addWidget(groupLabel(group, panel));
        auto *grid = new QGridLayout;
        grid->setSpacing(theme().spacing.md);
        // Counts the cards shown, not the rows of the table, so a hidden entry leaves no hole. In
        // group 0 without the signature permission the cards land at (0,0), (0,1) and (1,0).
        int index = 0;
        for (const PersonalEntry &entry : kPersonalEntries) {
            if (entry.group != group || !entryShown(m_container, entry))
                continue;
            auto *card = new PersonalEntryButton(PersonalEntryButton::Form::gridCard,
                                                 QString::fromUtf16(entry.icon), panel);
            card->setObjectName(u"gridCard_"_s + QString::fromUtf16(entry.name));
            if (entry.screen == PersonalScreen::notificationSound)
                card->showNotificationSound(m_container);
            bindTexts(card, [card, &entry](const AppLocalizations &l10n) {
                card->setText((l10n.*entry.title)());
            });
            const PersonalEntry *chosen = &entry;
            // There is no room beside the grid, so a section opens as a further page with its
            // initial section set, and this grid stays beneath it.
            connect(card, &QAbstractButton::clicked, this, [this, chosen] {
                if (chosen->section)
                    showPersonalSettingPage(m_container, this, chosen->section);
                else
                    activate(chosen->screen);
            });
            grid->addWidget(card, index / 2, index % 2);
            ++index;
        }
        column->addLayout(grid);
        column->addSpacing(theme().spacing.sm);
    }
    column->addStretch(1);
    auto *scroll = themedScrollArea(panel);
    scroll->setObjectName(u"personalSettingGrid"_s);
    return scroll;
}

QWidget *PersonalSettingPage::buildSection(PersonalSettingSection section, bool desktop)
{
    // Beside the rail each section shows its preview; alone on a narrow
    // window the options take the full width and preview in a sheet.
    switch (section) {
    case PersonalSettingSection::chatSetting:
        return desktop ? createChatSettingSection(m_container)
                       : createChatSettingContent(m_container, std::nullopt);
    case PersonalSettingSection::displaySetting:
        return desktop ? createDisplaySettingSection(m_container)
                       : createDisplaySettingContent(m_container, std::nullopt);
    case PersonalSettingSection::archivedChat:
        // The builder comes from a provider and may be empty. The archived chats then fall through
        // to the same placeholder panel as the signature, titled by their own section.
        if (const ArchivedChatSectionBuilder build = m_container.read(archivedChatSectionProvider))
            return build(m_container);
        [[fallthrough]];
    case PersonalSettingSection::createSignature:
        return new ComingSoonPanel(
            [section](const AppLocalizations &l10n) { return sectionTitle(l10n, section); },
            [](const AppLocalizations &l10n) { return l10n.settingsThisScreenArrivesWithIts(); });
    }
    // Gives rebuild() a widget to place even for a value outside the enumerators.
    return new QWidget;
}

void PersonalSettingPage::activate(PersonalScreen screen)
{
    // Reached from the entries without a section. The page passes itself as the context for what
    // is opened.
    openPersonalScreen(m_container, screen, this);
}

void showPersonalSettingPage(ProviderContainer &container, QWidget *context,
                             std::optional<PersonalSettingSection> initialSection)
{
    // The root navigator is preferred, and the one around the context is used when there is none.
    // The page is created after this search, so returning without a navigator leaves nothing to
    // free.
    Navigator *navigator = Navigator::root();
    if (!navigator)
        navigator = Navigator::of(context);
    if (!navigator)
        return;
    // The caller does not wait for the page to close, and the empty callback drops its result.
    startDetached(navigator->push(new PersonalSettingPage(container, initialSection)), navigator,
                  [](const std::optional<QVariant> &) {});
}

// Opens the screens that belong to the settings and tells the caller whether it took the request.
// The autoDownload entry, for example, carries dataStorage, which opens the storage sheet and
// gives true.
bool openSettingsScreen(ProviderContainer &container, PersonalScreen screen, QWidget *context)
{
    switch (screen) {
    case PersonalScreen::interfaceSetup:
        showInterfaceSetupSideSheet(container, context);
        return true;
    case PersonalScreen::language: showLanguageSideSheet(container, context); return true;
    case PersonalScreen::dataStorage: showDataStorageSideSheet(container, context); return true;
    case PersonalScreen::displaySetting:
        showPersonalSettingPage(container, context, PersonalSettingSection::displaySetting);
        return true;
    case PersonalScreen::chatSetting:
        showPersonalSettingPage(container, context, PersonalSettingSection::chatSetting);
        return true;
    case PersonalScreen::archivedChat:
        showPersonalSettingPage(container, context, PersonalSettingSection::archivedChat);
        return true;
    case PersonalScreen::createSignature:
        showPersonalSettingPage(container, context, PersonalSettingSection::createSignature);
        return true;
    // Without a section the page chooses its own start: the grid when narrow, the rail with its
    // first section when wide.
    case PersonalScreen::personalSettings: showPersonalSettingPage(container, context); return true;
    // The notifications area's sound sheet, which the composition opens.
    case PersonalScreen::notificationSound:
    case PersonalScreen::activeDevices:
    case PersonalScreen::clearCache:
    // False means that nothing was opened for these four screens, so the caller has to handle them
    // itself.
    case PersonalScreen::signOut: return false;
    }
    return false;
}

} // namespace tavrin

#include "moc_personal_setting_page.cpp"
