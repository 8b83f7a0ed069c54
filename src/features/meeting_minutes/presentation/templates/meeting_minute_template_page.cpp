/*
 * Shows the template library as a list of numbered cards, with the chosen template's document
 * beside it on the desktop. The page listens to two providers, the library and the id being
 * browsed, and render() derives the whole view from them and from the window's size class. A tap
 * runs from the card's onTap to pick(), which writes the id to its provider; on narrow windows it
 * also pushes a detail page. Cards and document are rebuilt when their data differs from what is
 * shown, so render() can run often without losing the scroll position or the widgets in use.
 */
#include "features/meeting_minutes/presentation/templates/meeting_minute_template_page.h"

#include "core/state/provider_container.h"
#include "features/meeting_minutes/domain/meeting_minute_template_providers.h"
#include "features/meeting_minutes/presentation/meeting_minute_buttons.h"
#include "features/meeting_minutes/presentation/templates/meeting_minute_template_document.h"
#include "features/meeting_minutes/presentation/templates/template_library_metrics.h"
#include "features/meeting_minutes/presentation/templates/use_template_control.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_svg.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/layout/common_app_bar.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/navigator.h"
#include "shared/navigation/page_pusher.h"
#include "shared/states/async_value_widget.h"
#include "shared/states/no_data_widget.h"
#include "shared/theme/minute_template_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kTemplateDocIcon = u"assets/svgs/templates/template_doc_icon.svg"_s;
const QString kTemplateBackIcon = u"assets/svgs/chevron_left_icon.svg"_s;

} // namespace

MeetingMinuteTemplateCard::MeetingMinuteTemplateCard(MeetingMinuteTemplate entry, int number,
                                                     QWidget *parent)
    : QWidget(parent)
    , m_entry(std::move(entry))
    , m_number(number)
{
    setObjectName(u"meetingMinuteTemplateCard"_s);
    // Lets the card take focus by Tab as well as by click, which keyPressEvent() and the thicker
    // focus frame depend on.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_entry.name);
    // The height stays at the hint's cardHeight while the width follows the list, which on narrow
    // windows is wider than listWidth.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

MeetingMinuteTemplateCard::~MeetingMinuteTemplateCard() = default;

void MeetingMinuteTemplateCard::setSelected(bool selected)
{
    // render() calls this for every card on each run, so an unchanged state must not cost a
    // repaint.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QSize MeetingMinuteTemplateCard::sizeHint() const
{
    return {TemplateLibraryMetrics{}.listWidth, TemplateLibraryMetrics{}.cardHeight};
}

void MeetingMinuteTemplateCard::paintEvent(QPaintEvent *)
{
    const TemplateLibraryMetrics m;
    const AppTheme &t = theme();
    const MinuteTemplateColors fixed = minuteTemplateColors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The column has no spacing, so this inset makes the gaps: two neighbouring cards stand 2 *
    // spacing.xs apart. The margin still belongs to the widget and reacts to taps.
    const QRectF card =
        QRectF(rect()).adjusted(t.spacing.md, t.spacing.xs, -t.spacing.md, -t.spacing.xs);
    QPainterPath path;
    path.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), t.radius.md, t.radius.md);
    painter.fillPath(path, m_selected ? t.colors.tintedSurface : t.scheme.surface);
    // Colour tells the selection and thickness the keyboard focus, so a card can show both at
    // once.
    painter.setPen(QPen(m_selected ? t.colors.primaryText : t.colors.border, hasFocus() ? 2 : 1));
    painter.drawPath(path);

    const QRectF glyph(card.left() + t.spacing.md, card.center().y() - m.docGlyph.height() / 2.0,
                       m.docGlyph.width(), m.docGlyph.height());
    CommonSvg::paint(painter, glyph, kTemplateDocIcon, std::nullopt);
    // The number's circle is centred across the glyph and rests on its bottom edge. With a glyph
    // from x 20 to 52 and a circle 16 wide, it spans 28 to 44.
    const QRectF circle(glyph.center().x() - m.glyphNumber / 2.0, glyph.bottom() - m.glyphNumber,
                        m.glyphNumber, m.glyphNumber);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fixed.badge);
    painter.drawEllipse(circle);
    painter.setPen(fixed.onBadge);
    painter.setFont(t.font(m.glyphNumberText, QFont::Bold));
    painter.drawText(circle, Qt::AlignCenter, QString::number(m_number));

    // Leaves one spacing.md after the glyph and one before the card's edge. With the glyph ending
    // at 60, the card at 300 and a spacing of 12, the text starts at 72, is 216 wide and ends at
    // 288.
    const QRectF text(glyph.right() + t.spacing.md, card.top(),
                      card.right() - glyph.right() - 2 * t.spacing.md, card.height());
    // Set before the name is elided, because painter.fontMetrics() measures with the painter's
    // current font.
    painter.setFont(t.font(m.cardName, QFont::DemiBold));
    painter.setPen(t.scheme.onSurface);
    const QString name =
        m_entry.name.isEmpty() ? AppLocalizations::of(this).templatesUntitled() : m_entry.name;
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(name, Qt::ElideRight, int(text.width())));
}

void MeetingMinuteTemplateCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The tap counts on release and inside the widget, so dragging off the card before letting go
    // cancels it. An unset onTap is skipped, since calling an empty std::function throws.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
        onTap(m_entry);
}

void MeetingMinuteTemplateCard::keyPressEvent(QKeyEvent *event)
{
    // Key_Return is the main key and Key_Enter the one on the keypad. Without an onTap these keys
    // fall through to the base class like the others.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
         event->key() == Qt::Key_Space) &&
        onTap) {
        onTap(m_entry);
        return;
    }
    QWidget::keyPressEvent(event);
}

MeetingMinuteTemplatePage::MeetingMinuteTemplatePage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    setObjectName(u"meetingMinuteTemplatePage"_s);
    const TemplateLibraryMetrics m;
    const AppTheme &t = theme();
    // The browsing choice lives while the library is open.
    m_browsingHold.emplace(m_container.listen(selectedMeetingMinuteTemplateIdProvider,
                                              [](const std::optional<QString> &) {}));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    CommonAppBar::Options bar;
    bar.title = AppLocalizations::of(this).templatesTitle();
    m_appBar = new CommonAppBar(bar, this);
    m_appBar->setObjectName(u"meetingMinuteTemplateAppBar"_s);
    outer->addWidget(m_appBar);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_listPanel = new QWidget(this);
    m_listPanel->setObjectName(u"meetingMinuteTemplateListPanel"_s);
    auto *list = new QVBoxLayout(m_listPanel);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    m_header = new QWidget(m_listPanel);
    m_header->setFixedHeight(m.headerHeight);
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(t.spacing.md, 0, t.spacing.md, 0);
    header->setSpacing(t.spacing.sm);
    auto *back = new IconTapButton(kTemplateBackIcon, m.backIcon, std::nullopt, m_header);
    back->setObjectName(u"meetingMinuteTemplateBack"_s);
    // The navigator is looked up at the click, not at construction, and the click does nothing
    // when none is found.
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->popRoute(this);
    });
    m_headerTitle = new QLabel(m_header);
    m_headerTitle->setObjectName(u"meetingMinuteTemplateTitle"_s);
    header->addWidget(back);
    header->addWidget(m_headerTitle, 1);
    list->addWidget(m_header);

    // Holds three views, loading, error and list, of which render() makes one current.
    m_listBody = new QStackedWidget(m_listPanel);
    m_loading = AsyncValueHost::defaultLoadingView();
    m_listBody->addWidget(m_loading);
    m_errorView = new QWidget(m_listBody);
    auto *errorColumn = new QVBoxLayout(m_errorView);
    errorColumn->addStretch(1);
    m_errorText = new QLabel(m_errorView);
    m_errorText->setObjectName(u"meetingMinuteTemplateError"_s);
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    errorColumn->addWidget(m_errorText);
    // The label stays empty until render() shows the error. A tap only invalidates the library's
    // provider; the outcome comes back through the binding, as on the first load.
    m_retry = new CommonButton(minuteButtonOptions(QString()), syncAction([this] {
                                   m_container.invalidate(meetingMinuteTemplatesProvider);
                               }),
                               m_errorView);
    m_retry->setObjectName(u"meetingMinuteTemplateRetry"_s);
    errorColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);
    m_listBody->addWidget(m_errorView);
    m_listScroll = new QScrollArea(m_listBody);
    m_listScroll->setObjectName(u"meetingMinuteTemplateList"_s);
    m_listScroll->setWidgetResizable(true);
    m_listScroll->setFrameShape(QFrame::NoFrame);
    auto *cards = new QWidget;
    m_cardColumn = new QVBoxLayout(cards);
    m_cardColumn->setContentsMargins(0, t.spacing.xs, 0, t.spacing.xs);
    m_cardColumn->setSpacing(0);
    // This stretch stays the last item of the column: it pushes a short list to the top, and
    // showCards() counts on it when it inserts.
    m_cardColumn->addStretch(1);
    m_listScroll->setWidget(cards);
    m_listBody->addWidget(m_listScroll);
    list->addWidget(m_listBody, 1);
    row->addWidget(m_listPanel);

    m_divider = new TemplatePanelDivider(this);
    row->addWidget(m_divider);
    m_detail = new QStackedWidget(this);
    m_detail->setObjectName(u"meetingMinuteTemplateDetailPanel"_s);
    m_noData = new NoDataWidget(AppLocalizations::of(this).templatesNoData(), m.noDataShare,
                                m.noDataShare, m_detail);
    m_noData->setObjectName(u"meetingMinuteTemplateNoData"_s);
    m_detail->addWidget(m_noData);
    row->addWidget(m_detail, 1);
    outer->addLayout(row, 1);

    // Bound after the widgets exist, since render() touches nearly all of them. A change of either
    // provider asks for a new render().
    m_binding = bindView(
        this, m_container, [this] { render(); }, meetingMinuteTemplatesProvider,
        selectedMeetingMinuteTemplateIdProvider);
}

MeetingMinuteTemplatePage::~MeetingMinuteTemplatePage() = default;

QList<MeetingMinuteTemplateCard *> MeetingMinuteTemplatePage::cards() const
{
    // Looks at the direct children of the scrolled widget, which is the parent showCards() gives
    // each card, so the list needs no second record that could go stale.
    return m_listScroll->widget()->findChildren<MeetingMinuteTemplateCard *>(
        Qt::FindDirectChildrenOnly);
}

void MeetingMinuteTemplatePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Crossing the size limit changes which panels show and whether a card is marked, so the
    // layout has to be worked out again.
    m_binding.schedule();
}

void MeetingMinuteTemplatePage::pick(const MeetingMinuteTemplate &entry)
{
    // Stored on narrow windows too, so that a window widened later can show the same template
    // beside the list.
    m_container.read(selectedMeetingMinuteTemplateIdProvider.notifier()).setState(entry.id);
    // A narrow window has no detail panel in view, so the template opens as a page of its own,
    // which gets its own copy of the entry.
    if (!ScreenSizeUtil::isDesktopSize(this))
        pagePusher(this, new MeetingMinuteTemplateDetailPage(m_container, entry));
}

void MeetingMinuteTemplatePage::showCards(const QList<MeetingMinuteTemplate> &library)
{
    // The optional tells "nothing shown yet" from "an empty library shown". An equal library
    // returns early, which keeps the cards, their focus and the scroll position through renders
    // caused by a resize or a selection.
    if (m_shownLibrary == library)
        return;
    m_shownLibrary = library;
    // Deleted at once and not with deleteLater(): render() calls cards() right afterwards and
    // would otherwise find the old ones among the new.
    for (MeetingMinuteTemplateCard *card : cards())
        delete card;
    int number = 0;
    for (const MeetingMinuteTemplate &entry : library) {
        // Incremented before use, so the numbers run from 1 in the library's order.
        auto *card = new MeetingMinuteTemplateCard(entry, ++number, m_listScroll->widget());
        card->onTap = [this](const MeetingMinuteTemplate &tapped) { pick(tapped); };
        // Inserts before the closing stretch. With two cards present the count is 3, so the third
        // goes in at index 2 and the stretch moves to 3.
        m_cardColumn->insertWidget(m_cardColumn->count() - 1, card);
    }
}

void MeetingMinuteTemplatePage::render()
{
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const TemplateLibraryMetrics m;
    const bool desktop = ScreenSizeUtil::isDesktopSize(this);
    const AsyncValue<QList<MeetingMinuteTemplate>> &library =
        m_container.read(meetingMinuteTemplatesProvider);
    const std::optional<QString> &browsed =
        m_container.read(selectedMeetingMinuteTemplateIdProvider);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, t.scheme.surface);
    palette.setColor(QPalette::WindowText, t.colors.primaryText);
    setPalette(palette);
    setAutoFillBackground(true);

    m_appBar->setVisible(!desktop);
    m_header->setVisible(desktop);
    m_divider->setVisible(desktop);
    m_detail->setVisible(desktop);
    // setFixedWidth() sets both the minimum and the maximum, so the narrow branch has to lift both
    // before the list can fill the window again.
    if (desktop) {
        m_listPanel->setFixedWidth(m.listWidth);
    } else {
        m_listPanel->setMinimumWidth(0);
        m_listPanel->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    m_headerTitle->setText(l10n.templatesTitle());
    m_headerTitle->setFont(t.font(t.text.titleMedium));

    // A value or an error kept from an earlier load does not count while a new one runs; a reload
    // therefore shows the loading view, not old cards.
    if (library.hasValue() && !library.isLoading()) {
        showCards(*library.value());
        m_listBody->setCurrentWidget(m_listScroll);
    } else if (library.hasError() && !library.isLoading()) {
        m_errorText->setText(
            AppLocalizationsExt::resolve_api_error(l10n, library.failure()->message));
        m_errorText->setFont(t.font(t.text.bodyMedium));
        QPalette muted = m_errorText->palette();
        muted.setColor(QPalette::WindowText, t.hintColor);
        m_errorText->setPalette(muted);
        m_retry->setLabel(l10n.templatesRetry());
        m_listBody->setCurrentWidget(m_errorView);
    } else {
        m_listBody->setCurrentWidget(m_loading);
    }

    // Null while loading and after a failure. Both selection helpers below get the same pointer,
    // so the marked card and the shown document rest on the same list.
    const QList<MeetingMinuteTemplate> *loaded =
        library.hasValue() && !library.isLoading() ? library.value() : nullptr;
    const std::optional<QString> effective = effectiveMeetingMinuteTemplateId(browsed, loaded);
    // Nothing is marked on narrow windows, where no document stands beside the list for the mark
    // to refer to.
    for (MeetingMinuteTemplateCard *card : cards())
        card->setSelected(desktop && effective && card->entry().id == *effective);

    // Not tied to the desktop form: the document is also kept current while its panel is hidden,
    // and is ready when the window widens.
    const std::optional<MeetingMinuteTemplate> shown =
        selectedMeetingMinuteTemplate(browsed, loaded);
    if (!shown) {
        if (m_document) {
            m_document->deleteLater();
            // Cleared right away, because deleteLater() leaves the object alive until the event
            // loop runs and document() must not hand it out meanwhile.
            m_document = nullptr;
        }
        m_detail->setCurrentWidget(m_noData);
        return;
    }
    // Compares the whole entry and not just its id, so a template that comes back changed under
    // the same id gets a fresh document.
    if (!m_document || m_document->entry() != *shown) {
        if (m_document)
            m_document->deleteLater();
        // The old document may still sit in the stack at this point; making the new one current
        // below keeps it out of sight until it is deleted.
        m_document = new MeetingMinuteTemplateDocument(m_container, *shown, m_detail);
        m_detail->addWidget(m_document);
    }
    m_detail->setCurrentWidget(m_document);
}

} // namespace tavrin

#include "moc_meeting_minute_template_page.cpp"
