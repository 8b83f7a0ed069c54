/*
 * Shows the providers as expandable tiles where a key is typed, tested and saved. The binding
 * calls render() when the provider list or the shared expanded id changes; it rebuilds the tiles
 * if the ids or their order differ, then refreshes each from the state. Header clicks write the
 * expanded id and typing calls render() directly, so the view is derived from the container plus
 * the text in the fields. submit() sends the key, and on success clears the field, closes the
 * sheet and opens a success dialog on the root navigator.
 */
#include "features/ai_settings/presentation/ai_provider_sheet.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/ai_settings/domain/ai_settings_providers.h"
#include "features/ai_settings/presentation/ai_settings_metrics.h"
#include "features/ai_settings/presentation/ai_view_parts.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_text_field.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// A tile's header: icon, name (and the masked key when one is connected),
// and the linked mark; a tap expands or collapses the tile.
class TileHeader final : public QAbstractButton {
public:
    // Fixed height makes the layout use the height from sizeHint(), while the width stretches with
    // the tile.
    TileHeader(const QString &provider, QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(u"aiTileHeader_"_s + provider);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Takes new data and repaints. It hides QWidget::show() by name and does not change
    // visibility. The name goes into the button's text, where both paintEvent() and accessibility
    // tools can read it.
    void show(AiProvider entry, bool expanded)
    {
        m_entry = std::move(entry);
        m_expanded = expanded;
        setText(AiProviderLabels::localizedName(m_entry.provider));
        setAccessibleDescription(m_entry.maskedApiKey);
        update();
    }

    // The height is the icon plus a medium gap above and below, so the icon that paintEvent()
    // centres has even margins.
    QSize sizeHint() const override
    {
        const AppTheme &t = theme();
        return {t.spacing.xxxl * 8, aiSettingsMetrics(t).tileIcon + t.spacing.md * 2};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        const AiSettingsMetrics m = aiSettingsMetrics(t);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int icon = m.tileIcon;
        const QRectF iconBox(t.spacing.md, (height() - icon) / 2.0, icon, icon);
        CommonSvg::paint(painter, iconBox, m_entry.icon, std::nullopt);
        const int status = m.statusIcon;
        const QRectF statusBox(width() - t.spacing.md - status, (height() - status) / 2.0, status,
                               status);
        // Either flag is enough to count as linked.
        const bool linked = m_entry.isSetup || m_entry.keyConnected;
        // Three cases: not linked gives the struck link, linked and expanded the link mark, linked
        // and collapsed the check circle. The tint below follows the same order, so change both
        // together.
        const QString mark = !linked      ? u"assets/svgs/link_strike_icon.svg"_s
                             : m_expanded ? u"assets/svgs/already_link_icon.svg"_s
                                          : u"assets/svgs/check_circle_icon.svg"_s;
        CommonSvg::paint(painter, statusBox, mark,
                         !linked      ? std::optional(AppColors::lightHint())
                         : m_expanded ? std::optional(t.brandAccent())
                                      : std::nullopt);
        const qreal textLeft = iconBox.right() + t.spacing.md;
        // The text gets what is left between icon and mark. With a gap of 12 and a width of 400,
        // the icon ends at 60 and the mark starts at 366, so the text runs from 72 to 354.
        const QRectF textBox(textLeft, 0, statusBox.left() - t.spacing.md - textLeft, height());
        painter.setPen(t.colors.primaryText);
        painter.setFont(t.font(t.text.titleMedium));
        if (m_entry.maskedApiKey.isEmpty()) {
            painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, text());
            return;
        }
        // With a masked key the height is split in two: the name sits at the bottom of the upper
        // half and the key at the top of the lower one, so they meet at the middle.
        painter.drawText(textBox.adjusted(0, 0, 0, -height() / 2.0),
                         Qt::AlignLeft | Qt::AlignBottom, text());
        painter.setPen(t.hintColor);
        painter.setFont(t.font(t.text.bodySmall));
        painter.drawText(textBox.adjusted(0, height() / 2.0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                         m_entry.maskedApiKey);
    }

private:
    AiProvider m_entry;
    bool m_expanded = false;
};

// The ids in list order. render() compares this with m_order, so a reordering counts as a change
// just as an added or removed provider does.
QStringList keysOf(const QList<AiProvider> &providers)
{
    QStringList keys;
    for (const AiProvider &entry : providers)
        keys.append(entry.provider);
    return keys;
}

} // namespace

// The tiles host starts without a parent and goes to sheetFrame(), which must run before the first
// render(): rebuildTiles() expects the host to have a layout already, and casts it to QVBoxLayout.
AiProviderConnectSheet::AiProviderConnectSheet(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_tilesHost(new QWidget)
{
    setObjectName(u"aiProviderConnectSheet"_s);
    (void)ai_view::sheetFrame(this, m_tilesHost, theme().spacing.md);
    m_binding = bindView(
        this, m_container, [this] { render(); }, aiProvidersProvider, expandedProviderIdProvider);
}

AiProviderConnectSheet::~AiProviderConnectSheet() = default;

QAbstractButton *AiProviderConnectSheet::tileHeader(const QString &provider) const
{
    // An unknown id yields a default Tile, so this returns null; keyField() and keyButton() do the
    // same.
    return m_tiles.value(provider).header;
}

CommonTextField *AiProviderConnectSheet::keyField(const QString &provider) const
{
    return m_tiles.value(provider).field;
}

CommonButton *AiProviderConnectSheet::keyButton(const QString &provider) const
{
    return m_tiles.value(provider).button;
}

// Rebuilding throws away the fields and any text in them, so it happens just when the ids or their
// order change. A provider that merely becomes connected keeps its widgets and is refreshed in
// place.
void AiProviderConnectSheet::render()
{
    const QList<AiProvider> &providers = m_container.read(aiProvidersProvider).providers;
    if (keysOf(providers) != m_order)
        rebuildTiles(providers);
    for (const AiProvider &entry : providers)
        refreshTile(entry.provider, entry);
}

void AiProviderConnectSheet::rebuildTiles(const QList<AiProvider> &providers)
{
    QLayout *tiles = m_tilesHost->layout();
    // Deleting a layout item does not delete its widget, so the two are released separately. The
    // widgets go through deleteLater() because render() can be running inside a signal from one of
    // them, such as textChanged.
    while (QLayoutItem *item = tiles->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_tiles.clear();
    m_order = keysOf(providers);
    const AppTheme &t = theme();
    const AiSettingsMetrics m = aiSettingsMetrics(t);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    for (const AiProvider &entry : providers) {
        const QString provider = entry.provider;
        Tile tile;
        auto *frame = new ai_view::Card({}, m_tilesHost);
        frame->setObjectName(u"aiTile_"_s + provider);
        auto *frameColumn = new QVBoxLayout(frame);
        frameColumn->setContentsMargins(QMargins());
        frameColumn->setSpacing(0);
        tile.frame = frame;
        tile.header = new TileHeader(provider, frame);
        // The id is captured by value, since the loop's entry is a reference into a list that can
        // change before the click.
        connect(tile.header, &QAbstractButton::clicked, this,
                [this, provider] { toggle(provider); });
        frameColumn->addWidget(tile.header);
        tile.body = new QWidget(frame);
        auto *body = new QVBoxLayout(tile.body);
        body->setContentsMargins(t.spacing.md, 0, t.spacing.md, t.spacing.md);
        body->setSpacing(t.spacing.sm);
        body->addWidget(ai_view::text(l10n.aiProvApiKey(), t.text.labelLarge, tile.body));
        CommonTextField::Options field;
        field.hintText = l10n.aiProvKeyHint();
        // Typed keys echo as bullets and are never put back from the service.
        field.obscure = true;
        tile.field = new CommonTextField(field, tile.body);
        tile.field->setObjectName(u"aiKeyField_"_s + provider);
        if (QLineEdit *edit = tile.field->lineEdit())
            edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        // Each edit runs render() so that the button's action follows whether the field is empty.
        connect(tile.field, &CommonTextField::textChanged, this, [this] { render(); });
        body->addWidget(tile.field);
        CommonButton::Options look;
        look.height = m.buttonHeight;
        look.label = l10n.aiProvTest();
        // Starts without an action; refreshTile() sets it, along with the label and loading mark.
        tile.button = new CommonButton(look, {}, tile.body);
        tile.button->setObjectName(u"aiKeyButton_"_s + provider);
        tile.button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        body->addWidget(tile.button);
        frameColumn->addWidget(tile.body);
        m_tilesHost->layout()->addWidget(frame);
        m_tiles.insert(provider, tile);
    }
    // Keeps the tiles at the top when there is room to spare. The stretch is an item without a
    // widget, which is why the clearing loop above checks for one.
    static_cast<QVBoxLayout *>(tiles)->addStretch(1);
}

void AiProviderConnectSheet::refreshTile(const QString &provider, const AiProvider &entry)
{
    // A copy of the pointers; an id without a tile gives null ones and is skipped.
    const Tile tile = m_tiles.value(provider);
    if (!tile.frame)
        return;
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const AiProvidersState &state = m_container.read(aiProvidersProvider);
    // With no expanded id this is false for every tile, and one id can match just one provider, so
    // two tiles cannot be open together.
    const bool expanded = m_container.read(expandedProviderIdProvider) == provider;
    const bool testing = state.testingProvider == provider;
    // These casts hold because rebuildTiles() creates each header as a TileHeader and each frame
    // as a Card.
    static_cast<TileHeader *>(tile.header)->show(entry, expanded);
    static_cast<ai_view::Card *>(tile.frame)->setHighlighted(expanded);
    tile.body->setVisible(expanded);
    tile.button->setLabel(entry.isSetup ? l10n.rolesUpdate() : l10n.aiProvTest());
    tile.button->setLoading(testing);
    // Blanks count: the key is sent exactly as typed.
    const bool typed = !tile.field->text().isEmpty();
    // An empty action while the field is blank or the test is running keeps a second click from
    // sending the key again.
    tile.button->setAction(typed && !testing
                               ? ButtonAction([this, provider] { return submit(provider); })
                               : ButtonAction());
}

// Clicking the open tile closes it; clicking another moves the id there. With "a" open, a click on
// "a" leaves none and a click on "b" leaves "b". The tiles change when the binding calls render().
void AiProviderConnectSheet::toggle(const QString &provider)
{
    auto &expanded = m_container.read(expandedProviderIdProvider.notifier());
    expanded.setState(expanded.state() == provider ? std::nullopt
                                                   : std::optional<QString>(provider));
}

// The id is taken by value so it lives in the coroutine: refreshTile() can replace the action that
// holds the caller's copy while the test is pending.
QCoro::Task<> AiProviderConnectSheet::submit(QString provider)
{
    const QPointer<AiProviderConnectSheet> self(this);
    // Guarded apart from the sheet, because a rebuild during the wait can delete this field while
    // the sheet lives on.
    QPointer<CommonTextField> field = m_tiles.value(provider).field;
    if (!field)
        co_return;
    auto test =
        m_container.read(aiProvidersProvider.notifier()).testAndSave(provider, field->text());
    const AiKeySaveOutcome outcome = co_await std::move(test);
    if (!self)
        co_return;
    const AppLocalizations &l10n = AppLocalizations::of(this);
    // The field is left as it is, so the user can correct the key.
    if (!outcome.saved) {
        ai_view::showKeyRefusal(this, outcome.message);
        co_return;
    }
    if (field)
        field->setText(QString());
    // The message and root navigator are fetched before the route closes, as the sheet may be gone
    // afterwards. From there on just these locals are used, and the dialog belongs to the root.
    const QString message = l10n.aiProvKeyConnected();
    Navigator *root = Navigator::root();
    closeRouteOf(this);
    if (root)
        startDetached(ai_view::showSuccessDialog(root, message), root, [] {});
}

void AiProviderConnectSheet::paintEvent(QPaintEvent *)
{
    ai_view::paintSheetSurface(this);
}

QCoro::Task<> AiProviderConnectSheet::show(ProviderContainer &container, QWidget *context,
                                           std::optional<QString> providerId)
{
    if (!context)
        co_return;
    // Set before the sheet is built, so its first render already has the tile open. Without an id
    // the shared value stays as it was.
    if (providerId)
        container.read(expandedProviderIdProvider.notifier()).setState(providerId);
    auto shown = ai_view::showAdaptiveSheet(
        ai_view::detachedSheet<AiProviderConnectSheet>(container, context), context,
        aiSettingsMetrics(theme()).connectSheetFraction);
    co_await std::move(shown);
}

} // namespace tavrin

#include "moc_ai_provider_sheet.cpp"
