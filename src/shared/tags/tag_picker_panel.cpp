/*
 * Lets the user search, tick and create tags, as a fixed-width menu or as a sheet. The panel's
 * state is the tag list, the trimmed query and the working selection; a change to one of them ends
 * in render(), which builds the rows and the footer anew. A tapped row goes through toggle(),
 * which stores the new selection, renders it and then reports it to the host. Creating a tag waits
 * for the vocabulary's answer and then takes the same path.
 */
#include "shared/tags/tag_picker_panel.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/kit_texts.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/feedback/app_toast.h"
#include "shared/menus/menu_metrics.h"
#include "shared/tags/tag_picker_controls.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kTagPanelWidth = 280;
constexpr int kTagMenuListCap = 240;

QColor tagPanelBorder(const AppTheme &t)
{
    return t.isDark() ? t.dividerColor : AppColors::tagPanelRule();
}

/// The search-or-create box: icon and a borderless input on the low surface.
class TagSearchBox final : public QWidget {
public:
    // Takes over an input made by the panel, which goes on using it through m_input; reparenting
    // it here gives it an owner.
    TagSearchBox(QLineEdit *input, int height, int iconSize, QWidget *parent)
        : QWidget(parent)
        , m_iconSize(iconSize)
    {
        setFixedHeight(height);
        auto *row = new QHBoxLayout(this);
        const MenuMetrics m = menuMetrics(theme());
        // The left margin leaves room for the icon, which is painted by the box and is not a
        // widget in the row.
        row->setContentsMargins(m.tagSearchInset + iconSize + m.tagSearchIconGap, 0,
                                m.tagSearchInset, 0);
        input->setParent(this);
        input->setFrame(false);
        input->setFont(theme().font(theme().text.bodyMedium));
        QPalette pal = input->palette();
        // A transparent base lets the rounded box painted underneath show through the input.
        pal.setColor(QPalette::Base, AppColors::transparent());
        pal.setColor(QPalette::Text, theme().scheme.onSurface);
        pal.setColor(QPalette::PlaceholderText, theme().hintColor);
        input->setPalette(pal);
        row->addWidget(input);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Falls back to the plain surface when the theme has no valid low surface colour.
        painter.setBrush(t.scheme.surfaceContainerLow.isValid() ? t.scheme.surfaceContainerLow
                                                                : t.scheme.surface);
        painter.drawRoundedRect(rect(), 5, 5);
        CommonSvg::paint(painter, QRectF(12, (height() - m_iconSize) / 2.0, m_iconSize, m_iconSize),
                         u"assets/svgs/search.svg"_s, t.hintColor);
    }

private:
    int m_iconSize;
};

/// A 1 px rule in the panel's border colour.
class TagPanelRule final : public QWidget {
public:
    explicit TagPanelRule(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(menuMetrics(theme()).outline);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), tagPanelBorder(theme()));
    }
};

} // namespace

TagPickerPanel::TagPickerPanel(ProviderContainer &container, Options options, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_options(std::move(options))
    , m_input(new QLineEdit)
    , m_listColumn(nullptr)
    , m_scroll(nullptr)
    , m_column(new QVBoxLayout(this))
{
    setObjectName(u"tagPickerPanel"_s);
    const bool sheet = m_options.form == Form::Sheet;
    const AppTheme &t = theme();
    // Only the menu fixes its own width; a sheet takes the width its host gives it.
    if (!sheet)
        setFixedWidth(kTagPanelWidth);
    const MenuMetrics m = menuMetrics(t);
    // Keeps the children off the outermost pixels, where paintEvent() draws the menu's border.
    m_column->setContentsMargins(SpacingTokens::all(m.outline));
    m_column->setSpacing(0);
    m_input->setObjectName(u"tagPickerSearch"_s);

    if (sheet) {
        auto *top = new QHBoxLayout;
        top->setContentsMargins(m.tagSheetTopPadding);
        top->addStretch(1);
        auto *close = new IconTapButton(u"assets/svgs/cross_icon.svg"_s,
                                        QSize(t.iconSize.lg, t.iconSize.lg), std::nullopt, this);
        close->setObjectName(u"tagPickerClose"_s);
        connect(close, &QAbstractButton::clicked, this, [this] {
            if (m_options.onClose)
                m_options.onClose();
        });
        top->addWidget(close);
        m_column->addLayout(top);
    }
    auto *searchFrame = new QWidget(this);
    auto *searchLayout = new QVBoxLayout(searchFrame);
    searchLayout->setContentsMargins(m.tagSearchPadding);
    searchLayout->addWidget(new TagSearchBox(m_input, sheet ? 40 : 36, sheet ? 16 : 13, this));
    m_column->addWidget(searchFrame);
    m_column->addWidget(new TagPanelRule(this));

    QLabel *allTags =
        kitLabel(QString(), theme().text.micro.withWeight(QFont::DemiBold), t.hintColor, this);
    QFont allFont = allTags->font();
    allFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    allTags->setFont(allFont);
    allTags->setContentsMargins(m.tagHeadingPadding);
    m_column->addWidget(allTags);
    bindKitTexts(this, [this, allTags](const AppLocalizations &l10n) {
        allTags->setText(l10n.tagPickerAllTags().toUpper());
        m_input->setPlaceholderText(l10n.tagPickerSearchHint());
    });

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The rows follow the viewport's width, which suits a list that never scrolls sideways.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // In a sheet the list takes all the height left over; in a menu render() fixes its height.
    m_column->addWidget(m_scroll, sheet ? 1 : 0);

    connect(m_input, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Spaces around the query do not count, so " work " filters like "work" and is also
        // created as "work".
        m_query = text.trimmed();
        render();
    });
    // Set up after m_scroll exists, because render() puts the new rows into it.
    m_tagsSubscription = m_options.vocabulary.listen(m_container, [this](const QList<Tag> &tags) {
        m_tags = tags;
        render();
    });
    // Read directly as well, so the render() at the end of the constructor already has tags to
    // show.
    m_tags = m_options.vocabulary.read(m_container);
    // Each opening starts from the host's ids and an empty query.
    QTimer::singleShot(0, this, [this] {
        // Runs on the next turn of the event loop. Until then m_working is unset and selection()
        // answers with the host's ids.
        m_working = m_options.selectedIds;
        if (!m_input->text().isEmpty())
            m_input->clear();
        render();
    });
    render();
}

TagPickerPanel::~TagPickerPanel() = default;

QSet<QString> TagPickerPanel::selection() const
{
    // Only an unset m_working falls back to the host's ids. An empty set is a real choice, with
    // every tag unticked, and is returned as it is.
    return m_working.value_or(m_options.selectedIds);
}

std::optional<int> TagPickerPanel::listHeightCap() const
{
    if (m_options.form == Form::Sheet)
        return std::nullopt;
    return kTagMenuListCap;
}

// Rebuilds the list and the footer from m_tags, m_query and selection(), so these must be up to
// date before the call. The search input is left alone and keeps its text and cursor.
void TagPickerPanel::render()
{
    const AppTheme &t = theme();
    const bool sheet = m_options.form == Form::Sheet;
    QWidget *focused = focusWidget();
    // Remembers the focused row by name before it is replaced. The name contains the tag's id, so
    // the focus returns to the same tag even at another position, and is not restored if that tag
    // is filtered out.
    const QString focusedName = focused && m_listBody && m_listBody->isAncestorOf(focused)
                                    ? focused->objectName()
                                    : QString();
    const QList<Tag> shown = visibleTags(m_tags, m_query);
    const bool creatable = canCreateTag(m_tags, m_query);
    const QSet<QString> chosen = selection();
    m_shown.clear();
    m_emptyNotice = false;

    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // A query without matches that can be created leaves the list empty and shows no notice, since
    // the create button below is the answer to it.
    if (!shown.isEmpty() || creatable) {
        for (const Tag &tag : shown) {
            // Copied because the tap callback runs long after the loop's tag is gone.
            const QString id = tag.id;
            auto *row = new TagPickerRow(
                tag.name, chosen.contains(id), t.colors.brand, [this, id] { toggle(id); }, body);
            row->setObjectName(u"tagRow_"_s + id);
            rows->addWidget(row);
            m_shown.append(tag.name);
        }
    } else {
        // Only an empty vocabulary without a query gets here.
        m_emptyNotice = true;
        QLabel *notice = kitLabel(QString(), theme().text.caption, t.scheme.onSurfaceVariant, body);
        notice->setObjectName(u"tagPickerEmpty"_s);
        notice->setContentsMargins(menuMetrics(t).noticePadding);
        bindKitTexts(notice, [notice](const AppLocalizations &l10n) {
            notice->setText(l10n.tagPickerNoTags());
        });
        rows->addWidget(notice);
    }
    // Holds the rows at the top when the viewport is taller than they are.
    rows->addStretch(1);
    // The old rows may be the sender of this change: let them go after it.
    if (QWidget *old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_scroll->setWidget(body);
    body->show();
    m_listBody = body;
    if (!sheet)
        m_scroll->setFixedHeight(qMin(body->sizeHint().height(), kTagMenuListCap));
    if (!focusedName.isEmpty())
        if (auto *again = body->findChild<QWidget *>(focusedName))
            again->setFocus(Qt::OtherFocusReason);

    if (m_footer) {
        m_column->removeWidget(m_footer);
        m_footer->hide();
        m_footer->deleteLater();
    }
    // The old button goes away with the old footer, so the pointer is cleared first and set again
    // only if a new button is made.
    m_create = nullptr;
    m_footer = new QWidget(this);
    auto *footer = new QVBoxLayout(m_footer);
    if (creatable) {
        footer->setContentsMargins(menuMetrics(t).tagFooterPadding);
        CommonButton::Options button;
        button.height = sheet ? 44 : 36;
        button.background = t.colors.brand;
        button.label = u"+ "_s;
        auto *create = new CommonButton(
            std::move(button), [this]() -> QCoro::Task<> { return createFromQuery(m_query); },
            m_footer);
        create->setObjectName(u"tagPickerCreate"_s);
        bindKitTexts(create, [create](const AppLocalizations &l10n) {
            create->setLabel(u"+ "_s + l10n.tagPickerCreateTag());
        });
        footer->addWidget(create);
        m_create = create;
    } else {
        footer->setContentsMargins(0, 0, 0, 0);
        footer->addSpacing(menuMetrics(t).tagFooterGap);
    }
    // Removed and appended on each render, so the footer stays the last item in the column.
    m_column->addWidget(m_footer);
    // Shown now, not on the layout's next turn, so the menu measures it.
    m_footer->show();
    adjustSize();
    updateGeometry();
}

void TagPickerPanel::toggle(const QString &id)
{
    QSet<QString> next = selection();
    // remove() returns false when the id was absent, and it is then added: with {a, b}, toggling b
    // leaves {a} and toggling c gives {a, b, c}.
    if (!next.remove(id))
        next.insert(id);
    // Stored before render(), which reads it through selection(). The host's callback comes last,
    // when the panel already shows the new state.
    m_working = next;
    render();
    publish(next);
}

void TagPickerPanel::publish(const QSet<QString> &ids)
{
    QHash<QString, QString> names;
    // Names are looked up in the current vocabulary. An id it does not contain is still passed in
    // ids but has no entry in names, so the host must not expect one for each id.
    for (const Tag &tag : m_options.vocabulary.read(m_container))
        if (ids.contains(tag.id))
            names.insert(tag.id, tag.name);
    if (m_options.onChanged)
        m_options.onChanged(ids, names);
}

// The query is taken by value so that it lives in the coroutine's frame; m_query itself can change
// while the request is running.
QCoro::Task<> TagPickerPanel::createFromQuery(QString query)
{
    // The panel may be destroyed during the wait, so this guard is checked before any member is
    // touched again.
    QPointer<TagPickerPanel> self(this);
    if (query.isEmpty() || !m_options.vocabulary.create)
        co_return;
    auto task = m_options.vocabulary.create(m_container, query);
    const TagCreateResult result = co_await std::move(task);
    if (!self)
        co_return; // closed meanwhile: neither reported nor announced
    if (result.tag) {
        toggle(result.tag->id);
        // Clearing the input fires textChanged, which empties m_query and renders once more
        // without the filter.
        m_input->clear();
        if (m_options.form == Form::Sheet)
            m_input->clearFocus();
        co_return;
    }
    // A result with neither a tag nor an error ends silently and leaves the query in place.
    if (result.error) {
        const AppLocalizations &texts = AppLocalizations::of(this);
        AppToast::Options toast;
        toast.isError = true;
        AppToast::show(AppLocalizationsExt::resolve_api_error(texts, *result.error),
                       std::move(toast));
    }
}

void TagPickerPanel::mousePressEvent(QMouseEvent *event)
{
    // A tap on an empty part of the sheet puts the keyboard away.
    if (m_options.form == Form::Sheet)
        m_input->clearFocus();
    QWidget::mousePressEvent(event);
}

void TagPickerPanel::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_options.form == Form::Sheet) {
        painter.fillRect(rect(), t.scheme.surface);
        return;
    }
    painter.setPen(QPen(tagPanelBorder(t), 1));
    painter.setBrush(t.scheme.surface);
    // Half a pixel of inset centres the 1 px line on the outermost pixels, which keeps it sharp
    // and unclipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
}

} // namespace tavrin

#include "moc_tag_picker_panel.cpp"
