/*
 * Builds the composer's emoji and sticker panel and keeps its widgets in step with one state
 * value. Tab clicks, pack clicks and search input each build a new state and hand it to apply(),
 * which stores it and calls render(); render() then pushes the state into the widgets and
 * refreshes the sticker grid. Choices leave through the callbacks in the options and do not change
 * the state. The widget tree is built once in the constructor, and after that just the sticker
 * cells are recreated.
 */
#include "features/chat/presentation/composer/emoji_sticker_popup.h"

#include "core/state/provider_container.h"
#include "features/chat/presentation/chat_metrics.h"
#include "l10n/app_localizations.h"
#include "shared/controls/kit_texts.h"
#include "shared/emoji/common_emoji_picker.h"
#include "shared/fields/common_search_field.h"
#include "shared/fields/common_text_field.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kStickerPopupImageWidth = 256;
constexpr int kStickerPopupIconWidth = 128;
constexpr int kStickerPopupColumns = 4;

/// Decoded once per path and width: the files may be larger than any cell.
QPixmap stickerPopupImage(const QString &assetPath, int width)
{
    // Shared by all popups and kept until the process ends. It holds pixmaps, so it belongs to the
    // GUI thread.
    static QHash<QString, QPixmap> cache;
    // The width is part of the key, so one file used as a 128 pixel icon and as a 256 pixel cell
    // gives two entries.
    const QString key = assetPath + u'@' + QString::number(width);
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    QImageReader reader(u":/"_s + assetPath);
    const QSize native = reader.size();
    // The size is set before read(), so the image is scaled while decoding and keeps its
    // proportions: 512 x 256 at width 128 gives a height of 256 * 128 / 512 = 64. If the size
    // can't be told from the header, the image is decoded at its own size.
    if (native.isValid() && native.width() > 0)
        reader.setScaledSize(QSize(width, native.height() * width / native.width()));
    const QPixmap pixmap = QPixmap::fromImage(reader.read());
    // A failed read is stored too, as a null pixmap, so the file is not tried again.
    cache.insert(key, pixmap);
    return pixmap;
}

// Two pack names are the same in every language and one is translated; an id not listed here is
// shown as it is.
QString stickerPopupPackLabel(const AppLocalizations &l10n, const QString &packId)
{
    if (packId == u"original")
        return u"Original"_s;
    if (packId == u"halloween")
        return u"Halloween"_s;
    if (packId == u"thadingyut")
        return l10n.composerStickerPackThadingyut();
    return packId;
}

} // namespace

/// A tab button, a pack tile or a sticker cell: text or picture, tinted while
/// selected.
class StickerPopupTile final : public QAbstractButton {
public:
    explicit StickerPopupTile(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // Reachable with the Tab key, but a click does not take the focus away from the field the
        // user is typing in.
        setFocusPolicy(Qt::TabFocus);
    }

    void setPicture(QPixmap picture)
    {
        m_picture = std::move(picture);
        update();
    }
    // Selection is a flag of its own, not the button's checked state: a click alone never changes
    // it, render() decides it from the popup's state.
    void setSelected(bool selected)
    {
        m_selected = selected;
        update();
    }
    [[nodiscard]] bool isSelected() const { return m_selected; }
    // The hint matters for the two text tabs; pack tiles and sticker cells are given a fixed size
    // by the popup.
    [[nodiscard]] QSize sizeHint() const override
    {
        return m_picture.isNull() ? chatMetrics(theme()).stickerTextTile
                                  : chatMetrics(theme()).stickerTile;
    }

protected:
    // Paints the tint first, then either the picture or the text over it. A tile with a picture
    // returns early and never draws its text.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const AppTheme &t = theme();
        const QColor accent = t.isDark() ? t.scheme.primary : t.brandAccent();
        if (m_selected || underMouse()) {
            QColor tint = accent;
            // Selection wins over hover, so a selected tile keeps the stronger tint while the
            // pointer is on it.
            tint.setAlphaF(m_selected ? 0.14 : 0.06);
            QPainterPath box;
            box.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
            painter.fillPath(box, tint);
        }
        if (!m_picture.isNull()) {
            const QRect area = rect().adjusted(3, 3, -3, -3);
            // The picture is fitted, not cropped: in an 80 x 80 tile the area is 74 x 74, and a
            // 256 x 128 picture becomes 74 x 37, centred.
            QSize fit = m_picture.size().scaled(area.size(), Qt::KeepAspectRatio);
            const QRect target(area.center() - QPoint(fit.width() / 2, fit.height() / 2), fit);
            painter.drawPixmap(target, m_picture);
            return;
        }
        QFont font = t.font(t.text.labelLarge);
        font.setWeight(m_selected ? QFont::Bold : QFont::Normal);
        painter.setFont(font);
        painter.setPen(m_selected ? accent : t.scheme.onSurfaceVariant);
        // The text is measured with the font just chosen, since bold is wider than normal and
        // would otherwise be cut instead of elided.
        painter.drawText(rect(), Qt::AlignCenter,
                         QFontMetrics(font).elidedText(text(), Qt::ElideRight, width() - 8));
    }

private:
    QPixmap m_picture;
    bool m_selected = false;
};

// Creates the widgets in an order that later steps rely on: the theme and text bindings come last
// because their callbacks use the labels, tiles and grid made before them.
EmojiStickerPopup::EmojiStickerPopup(ProviderContainer &container, Options options, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_options(std::move(options))
{
    setObjectName(u"emojiStickerPopup"_s);
    setFixedSize(m_options.size);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(SpacingTokens::all(theme().spacing.sm));
    column->setSpacing(chatMetrics(theme()).itemGap);

    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(theme().spacing.xs);
    m_emojiTab = new StickerPopupTile(this);
    m_emojiTab->setObjectName(u"emojiStickerPopupEmojiTab"_s);
    connect(m_emojiTab, &QAbstractButton::clicked, this,
            [this] { setTab(EmojiStickerTab::emoji); });
    m_stickerTab = new StickerPopupTile(this);
    m_stickerTab->setObjectName(u"emojiStickerPopupStickerTab"_s);
    connect(m_stickerTab, &QAbstractButton::clicked, this,
            [this] { setTab(EmojiStickerTab::sticker); });
    tabs->addWidget(m_emojiTab, 1);
    tabs->addWidget(m_stickerTab, 1);
    column->addLayout(tabs);

    CommonSearchField::Options search;
    search.height = 36;
    search.onChanged = [this](const QString &text) { setSearchQuery(text); };
    search.onClear = [this] { setSearchQuery(QString()); };
    m_search = new CommonSearchField(std::move(search), this);
    m_search->setObjectName(u"emojiStickerPopupSearch"_s);
    column->addWidget(m_search);

    m_body = new QStackedWidget(this);
    CommonEmojiPicker::Options picker;
    picker.onSelected = [this](const QString &emoji) {
        // The callback is optional, and calling an empty std::function would throw.
        if (m_options.onEmoji)
            m_options.onEmoji(emoji);
    };
    picker.height = 256;
    picker.columns = 8;
    picker.emojiSize = 24;
    m_picker = new CommonEmojiPicker(m_container, std::move(picker), m_body);
    // The popup's own field searches; the picker's would be a second one.
    m_picker->searchField()->hide();
    // Added first, so the picker is page 0 and the sticker page below is page 1; render() switches
    // by these numbers.
    m_body->addWidget(m_picker);

    auto *stickers = new QWidget(m_body);
    auto *stickerColumn = new QVBoxLayout(stickers);
    stickerColumn->setContentsMargins(QMargins());
    stickerColumn->setSpacing(theme().spacing.xs);
    m_packStrip = new QHBoxLayout;
    m_packStrip->setSpacing(theme().spacing.xs);
    // Tiles are appended in the order of the packs, because render() compares tile i with pack i.
    for (const StickerPack &pack : builtInStickerPacks()) {
        auto *tile = new StickerPopupTile(stickers);
        tile->setObjectName(u"stickerPack_"_s + pack.id);
        tile->setFixedSize(chatMetrics(theme()).stickerTile);
        tile->setPicture(stickerPopupImage(pack.iconAssetPath, kStickerPopupIconWidth));
        // The lambda outlives this loop, so it captures its own copy of the id instead of the
        // loop's reference.
        const QString id = pack.id;
        connect(tile, &QAbstractButton::clicked, this, [this, id] { selectPack(id); });
        m_packStrip->addWidget(tile);
        m_packTiles.append(tile);
    }
    m_packStrip->addStretch(1);
    stickerColumn->addLayout(m_packStrip);
    m_packLabel = new QLabel(stickers);
    m_packLabel->setObjectName(u"stickerPackLabel"_s);
    m_packLabel->setTextFormat(Qt::PlainText);
    stickerColumn->addWidget(m_packLabel);
    m_noStickers = new QLabel(stickers);
    m_noStickers->setObjectName(u"stickerNoResults"_s);
    m_noStickers->setAlignment(Qt::AlignCenter);
    // The message and the scroll area have the same stretch and are never shown together, so
    // either one fills the space below the pack name.
    stickerColumn->addWidget(m_noStickers, 1);
    auto *scroll = new QScrollArea(stickers);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stickerGrid = new QWidget(scroll);
    m_stickerCells = new QGridLayout(m_stickerGrid);
    m_stickerCells->setContentsMargins(QMargins());
    m_stickerCells->setSpacing(theme().spacing.xs);
    m_stickerCells->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    scroll->setWidget(m_stickerGrid);
    // The card shows through the grid.
    scroll->viewport()->setAutoFillBackground(false);
    m_stickerGrid->setAutoFillBackground(false);
    stickerColumn->addWidget(scroll, 1);
    m_body->addWidget(stickers);
    column->addWidget(m_body, 1);

    themeController().bind(this, [this](const AppTheme &t) {
        QFont bold = t.font(t.text.labelLarge);
        bold.setWeight(QFont::Bold);
        m_packLabel->setFont(bold);
        m_noStickers->setFont(t.font(t.text.bodyMedium));
        QPalette labels = m_packLabel->palette();
        labels.setColor(QPalette::WindowText, t.scheme.onSurface);
        m_packLabel->setPalette(labels);
        // The same palette copy serves both labels; the first has already taken its colour, so
        // changing it here affects just the second.
        labels.setColor(QPalette::WindowText, t.scheme.onSurfaceVariant);
        m_noStickers->setPalette(labels);
        update();
    });
    bindKitTexts(this, [this](const AppLocalizations &) { render(); });
    // Fills in the texts, the selection and the first grid before the constructor returns.
    render();
}

EmojiStickerPopup::~EmojiStickerPopup() = default;

// Resets the tab, pack and query. Whether stickers are allowed lives in the options and is kept.
void EmojiStickerPopup::reset()
{
    apply(EmojiStickerPopupState{});
}

// Leaves the stored tab alone, so a user who was on Stickers returns there when stickers are
// allowed again.
void EmojiStickerPopup::setStickersAllowed(bool allowed)
{
    if (m_options.stickersAllowed == allowed)
        return;
    m_options.stickersAllowed = allowed;
    render();
}

// Code that draws or searches must use this and not m_state.tab, which can still say sticker while
// that tab is hidden.
EmojiStickerTab EmojiStickerPopup::effectiveTab() const
{
    return m_options.stickersAllowed ? m_state.tab : EmojiStickerTab::emoji;
}

// Uses withTab() instead of copying the fields, because a change of tab can change the query as
// well.
void EmojiStickerPopup::setTab(EmojiStickerTab tab)
{
    apply(m_state.withTab(tab));
}

// Carries the tab and the query over, so changing the pack does not end a search.
void EmojiStickerPopup::selectPack(const QString &packId)
{
    apply(EmojiStickerPopupState{m_state.tab, packId, m_state.searchQuery});
}

void EmojiStickerPopup::setSearchQuery(const QString &text)
{
    apply(EmojiStickerPopupState{m_state.tab, m_state.selectedPackId, text});
}

// The grid's content is kept current on the Emoji tab too, so an empty list alone does not mean
// the message is in view.
bool EmojiStickerPopup::showsNoStickers() const
{
    return effectiveTab() == EmojiStickerTab::sticker && m_shown.isEmpty();
}

// An index outside the shown list is ignored, as is a tap when no sticker callback was given.
void EmojiStickerPopup::tapSticker(int index)
{
    if (index < 0 || index >= m_shown.size() || !m_options.onSticker)
        return;
    m_options.onSticker(m_shown.at(index));
}

// The one place where m_state is replaced; going around it would leave the widgets showing the old
// state.
void EmojiStickerPopup::apply(EmojiStickerPopupState next)
{
    m_state = std::move(next);
    render();
}

// Writes the whole state to the widgets, whatever changed, so it can be run again at any time. It
// also runs when the language changes, which is why the texts are set here and not in the
// constructor.
void EmojiStickerPopup::render()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const EmojiStickerTab tab = effectiveTab();
    m_emojiTab->setText(l10n.composerEmojiTab());
    m_emojiTab->setAccessibleName(l10n.composerEmojiTab());
    m_emojiTab->setSelected(tab == EmojiStickerTab::emoji);
    m_stickerTab->setText(l10n.composerStickersTab());
    m_stickerTab->setAccessibleName(l10n.composerStickersTab());
    m_stickerTab->setSelected(tab == EmojiStickerTab::sticker);
    m_stickerTab->setVisible(m_options.stickersAllowed);
    m_search->field()->setHintText(tab == EmojiStickerTab::emoji
                                       ? l10n.composerSearchEmojiHint()
                                       : l10n.composerSearchStickersHint());
    // A query changed from elsewhere (the Emoji tab empties it) reaches the field.
    if (m_search->text() != m_state.searchQuery)
        m_search->setText(m_state.searchQuery);
    if (tab == EmojiStickerTab::emoji) {
        // Spaces alone leave the picker's categories in place.
        m_picker->searchField()->setText(m_state.searchQuery.trimmed());
    }
    m_body->setCurrentIndex(tab == EmojiStickerTab::emoji ? 0 : 1);
    const StickerPack &active = m_state.activePack();
    // Compares with the active pack, which also names the label below, so the marked tile and the
    // label agree.
    for (qsizetype i = 0; i < m_packTiles.size(); ++i)
        m_packTiles.at(i)->setSelected(builtInStickerPacks().at(i).id == active.id);
    m_packLabel->setText(stickerPopupPackLabel(l10n, active.id));
    m_noStickers->setText(l10n.composerNoResults());
    renderStickers();
}

// Brings the grid in line with the state's filtered stickers and replaces the cells just when that
// list has changed.
void EmojiStickerPopup::renderStickers()
{
    const QList<Sticker> next = m_state.filteredStickers();
    m_noStickers->setVisible(next.isEmpty());
    // QScrollArea puts its widget inside a viewport, so the grid's grandparent is the scroll area
    // itself.
    m_stickerGrid->parentWidget()->parentWidget()->setVisible(!next.isEmpty());
    // Most renders, such as typing on the Emoji tab, leave the list as it was; the cells are then
    // kept. The count confirms that the grid really holds that list.
    if (next == m_shown && m_stickerCells->count() == next.size())
        return;
    m_shown = next;
    while (QLayoutItem *item = m_stickerCells->takeAt(0)) {
        // takeAt() gives up the layout item but does not delete the widget in it, so both are
        // deleted, the widget first while the item can still name it.
        delete item->widget();
        delete item;
    }
    // Space for margins and gaps is taken off before dividing: a panel 360 wide leaves 360 - 16 -
    // 12 - 12 = 320, or 80 per cell. The division rounds down, so a row never grows past that
    // space.
    const int cell = (m_options.size.width() - 16 - 3 * 4 - 12) / kStickerPopupColumns;
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        auto *tile = new StickerPopupTile(m_stickerGrid);
        tile->setObjectName(u"sticker_"_s + m_shown.at(i).id);
        tile->setAccessibleName(m_shown.at(i).label);
        tile->setToolTip(m_shown.at(i).label);
        tile->setFixedSize(cell, cell);
        tile->setPicture(stickerPopupImage(m_shown.at(i).assetPath, kStickerPopupImageWidth));
        // The index stays valid for the life of the cell, because the cells and m_shown are
        // replaced together.
        const int index = int(i);
        connect(tile, &QAbstractButton::clicked, this, [this, index] { tapSticker(index); });
        // Fills row by row: index 5 goes to row 1, column 1.
        m_stickerCells->addWidget(tile, index / kStickerPopupColumns, index % kStickerPopupColumns);
    }
}

void paintComposerPanelCard(QWidget *panel)
{
    QPainter painter(panel);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppTheme &t = theme();
    QPainterPath card;
    // The half-pixel inset puts the 1 pixel border on pixel centres, so it is drawn sharp and is
    // not cut at the widget's edge.
    card.addRoundedRect(QRectF(panel->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(card, t.isDark() ? t.scheme.surfaceContainerHigh : t.scheme.surface);
    painter.setPen(QPen(t.scheme.outlineVariant, 1));
    painter.drawPath(card);
}

void EmojiStickerPopup::paintEvent(QPaintEvent *)
{
    paintComposerPanelCard(this);
}

} // namespace tavrin

#include "moc_emoji_sticker_popup.cpp"
