/*
 * Runs a text field with a dropdown of suggestions fetched asynchronously. Typing, a first opening
 * or a refresh request leads to requestNow and on to fetch, which updates m_state and m_items and
 * has renderList rebuild the list from them. The list widget can be absent while the dropdown is
 * closed, so the state lives in CommonTypeAhead and is rendered again at each opening. Clicks on
 * rows and the Enter key, caught by an event filter on the line edit, both end in choose. A
 * request token lets only the newest answer in.
 */
#include "shared/typeahead/common_type_ahead.h"
#include "shared/menus/menu_metrics.h"

#include "core/async/detached_task.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/kit_texts.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/fields/common_text_field.h"
#include "shared/menus/anchored_dropdown.h"
#include "shared/menus/kit_icon_painter.h"
#include "shared/menus/menu_colors.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"
#include "shared/typeahead/type_ahead_suggestions_controller.h"

#include <QCoroCore>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr qreal kTypeAheadListBorder = 0.3;
constexpr int kTypeAheadClearBox = 24;
constexpr int kTypeAheadProgressHeight = 2;

QColor typeAheadDividerColor(const AppTheme &t)
{
    return t.isDark() ? t.dividerColor : AppColors::brandLight();
}

// A hairline 0.3 thick between rows.
class TypeAheadDivider final : public QWidget {
public:
    // The height is taken once, at construction; the colour is read at each paint.
    TypeAheadDivider() { setFixedHeight(menuMetrics(theme()).outline); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // With antialiasing the 0.3 line centred on 0.5 covers 0.35 to 0.65 of the first pixel
        // row, so it shows as a faint line and not as a solid pixel.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(typeAheadDividerColor(theme()), kTypeAheadListBorder));
        p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    }
};

// The thin bar shown while suggestions load.
class TypeAheadProgress final : public QWidget {
public:
    TypeAheadProgress()
    {
        setObjectName(u"typeAheadLoading"_s);
        setFixedHeight(kTypeAheadProgressHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QColor track = theme().colors.brand;
        track.setAlphaF(0.2f);
        p.fillRect(rect(), track);
        // The bar stands still: on a width of 300 it fills the first 100, over a track of the same
        // colour at 20 %.
        p.fillRect(QRect(0, 0, width() / 3, height()), theme().colors.brand);
    }
};

// One suggestion: the caller's view, a highlight, a click chooses it.
class TypeAheadRow final : public QWidget {
public:
    // The layout makes the row the parent of the content, so both are deleted together.
    TypeAheadRow(QWidget *content, std::function<void()> onTap)
        : m_onTap(std::move(onTap))
    {
        setObjectName(u"typeAheadRow"_s);
        setCursor(Qt::PointingHandCursor);
        // Hover makes Qt repaint the row when the pointer enters or leaves, which the underMouse
        // test in paintEvent relies on.
        setAttribute(Qt::WA_Hover);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(QMargins());
        layout->addWidget(content);
    }
    void setHighlighted(bool on)
    {
        m_highlighted = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_highlighted && !underMouse())
            return;
        QColor ink = theme().colors.brand;
        ink.setAlphaF(0.08f);
        QPainter(this).fillRect(rect(), ink);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release has to be inside the row, so pressing and dragging out cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            // The call may rebuild the list and so lead to the deletion of this row and its
            // m_onTap; the local copy outlives that.
            const auto onTap = m_onTap;
            onTap();
        }
    }

private:
    std::function<void()> m_onTap;
    bool m_highlighted = false;
};

// The list's frame: surface colour, a 0.3 border, radius 5.
class TypeAheadList final : public QWidget {
public:
    explicit TypeAheadList(std::optional<int> maxHeight)
    {
        setObjectName(u"typeAheadList"_s);
        // Without a limit the maximum height stays at Qt's very large default, and show then gives
        // the rows their full natural height.
        if (maxHeight)
            setMaximumHeight(*maxHeight);
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(SpacingTokens::all(menuMetrics(theme()).outline));
        m_column->setSpacing(0);
        // Only repaints the frame. The connection ends with this widget, which matters because the
        // controller outlives each list.
        themeController().bind(this, [this](const AppTheme &) { update(); });
    }

    // Takes ownership of content and replaces what was shown before, so callers pass a newly made
    // widget each time.
    void show(QWidget *content, bool scrollable)
    {
        if (m_content) {
            // Out of the tree at once, deleted once its events are done.
            m_content->hide();
            // Leaving the tree now also hides the old rows from moveHighlight, which finds rows by
            // searching the list's children.
            m_content->setParent(nullptr);
            m_content->deleteLater();
        }
        if (scrollable) {
            auto *scroll = new QScrollArea;
            scroll->setObjectName(u"typeAheadScroll"_s);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->viewport()->setAutoFillBackground(false);
            // Measured before the scroll area takes the content over. With a limit of 200, rows of
            // 120 in total give a height of 120, and rows of 500 give 198 and scroll.
            const int natural = content->sizeHint().height();
            scroll->setWidget(content);
            // Has to follow setWidget, which switches the background fill on; otherwise the rows
            // would cover the painted surface.
            content->setAutoFillBackground(false);
            scroll->setFixedHeight(qMin(natural, maximumHeight() - 2));
            m_content = scroll;
        } else {
            m_content = content;
        }
        m_column->addWidget(m_content);
        updateGeometry();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter p(this);
        paintMenuCard(p, rect(), t.scheme.surface, menuAccentOutlineColor(t), kTypeAheadListBorder,
                      theme().radius.sm);
    }

private:
    QVBoxLayout *m_column;
    QPointer<QWidget> m_content;
};

// The clear button: 24 × 24, a 14 × 14 cross.
class TypeAheadClearButton final : public QWidget {
public:
    explicit TypeAheadClearButton(std::function<void()> onClear)
        : m_onClear(std::move(onClear))
    {
        setObjectName(u"typeAheadClear"_s);
        setFixedSize(kTypeAheadClearBox, kTypeAheadClearBox);
        setCursor(Qt::PointingHandCursor);
        bindKitTexts(
            this, [this](const AppLocalizations &l10n) { setAccessibleName(l10n.pickersClear()); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Centres the cross: (24 − 14) / 2 leaves 5 on each side.
        const qreal o = (kTypeAheadClearBox - theme().iconSize.xs) / 2.0;
        paintPickerIcon(p, QRectF(o, o, theme().iconSize.xs, theme().iconSize.xs),
                        u"assets/svgs/cross_icon.svg"_s, theme().colors.primaryText);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            // The callback can end in rebuildSuffix, which deletes this button together with
            // m_onClear, so a local copy is run and no member is used after it.
            const auto onClear = m_onClear;
            onClear();
        }
    }

private:
    std::function<void()> m_onClear;
};

class TypeAheadChevron final : public QWidget {
public:
    TypeAheadChevron()
    {
        setObjectName(u"typeAheadChevron"_s);
        setFixedSize(theme().iconSize.sm, theme().iconSize.sm);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintPickerIcon(p, QRectF(rect()), u"assets/svgs/chevron_down_icon.svg"_s,
                        theme().colors.primaryText);
    }
};

} // namespace

// The own controller is made even when the options bring one; suggestionsController decides which
// of the two is used.
CommonTypeAhead::CommonTypeAhead(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_ownController(new TypeAheadSuggestionsController(this))
    , m_debounce(kDebounce, kitClock())
{
    setObjectName(u"commonTypeAhead"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const AppTheme &t = theme();
    // Made empty here because the field's options need it; rebuildSuffix fills it at the end and
    // again whenever the clear callback changes.
    m_suffix = new QWidget;
    m_suffix->setObjectName(u"typeAheadSuffix"_s);
    auto *suffixRow = new QHBoxLayout(m_suffix);
    suffixRow->setContentsMargins(QMargins());
    suffixRow->setSpacing(menuMetrics(theme()).suffixGap);

    CommonTextField::Options fo;
    fo.title = m_options.label.value_or(QString());
    fo.hintText = m_options.hint.value_or(QString());
    fo.initialValue = m_options.initialText;
    fo.fixedHeight = m_options.fieldHeight;
    fo.contentPadding = m_options.contentPadding;
    fo.borderColor = m_options.borderColor;
    fo.focusedBorderColor = t.colors.brand;
    fo.radius = theme().radius.sm;
    fo.suffix = m_suffix;

    AnchoredDropdown::Options d;
    d.width = AnchoredDropdownWidth::matchTrigger();
    d.offset = QPoint(0, 2);
    // This callback sets m_field, and the code below uses m_field as soon as the dropdown is made,
    // so the trigger has to be built within the dropdown's constructor.
    d.trigger = [this, fo](AnchoredDropdown &) -> QWidget * {
        m_field = new CommonTextField(fo);
        return m_field;
    };
    d.menu = [this](std::function<void()>) -> QWidget * {
        return new TypeAheadList(m_options.listMaxHeight);
    };
    m_anchor = new AnchoredDropdown(std::move(d), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->addWidget(m_anchor);

    m_field->lineEdit()->installEventFilter(this);
    // textEdited reports only the user's edits, not text set by code, so filling the field after a
    // choice neither reopens the list nor starts a fetch.
    connect(m_field->lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (m_field->lineEdit()->hasFocus())
            openList();
        // Each edit goes through the debounce, so a quick run of keys asks once, with the text as
        // it stands when the delay ends.
        m_debounce.run([this] { requestNow(); });
    });
    connect(m_field, &CommonTextField::textChanged, this, &CommonTypeAhead::textChanged);
    // A list just opened is empty until the stored state is drawn into it.
    connect(m_anchor, &AnchoredDropdown::openChanged, this, [this](bool open) {
        if (open)
            renderList();
    });
    // The signals of one controller are connected, once, so the caller's controller has to be in
    // the options from the start.
    TypeAheadSuggestionsController *controller = suggestionsController();
    connect(controller, &TypeAheadSuggestionsController::openRequested, this,
            &CommonTypeAhead::openList);
    connect(controller, &TypeAheadSuggestionsController::closeRequested, this,
            &CommonTypeAhead::closeList);
    connect(controller, &TypeAheadSuggestionsController::refreshRequested, this,
            &CommonTypeAhead::requestNow);
    rebuildSuffix();
}

CommonTypeAhead::~CommonTypeAhead() = default;

TypeAheadSuggestionsController *CommonTypeAhead::suggestionsController() const
{
    return m_options.suggestionsController ? m_options.suggestionsController : m_ownController;
}

QString CommonTypeAhead::text() const
{
    return m_field->text();
}

void CommonTypeAhead::setText(const QString &text)
{
    m_field->setText(text);
}

void CommonTypeAhead::setOnClear(std::function<void()> onClear)
{
    m_options.onClear = std::move(onClear);
    rebuildSuffix();
}

bool CommonTypeAhead::hasClearButton() const
{
    // Looks for the widget itself instead of repeating the conditions of rebuildSuffix.
    return m_suffix->findChild<QWidget *>(u"typeAheadClear"_s) != nullptr;
}

bool CommonTypeAhead::hasChevron() const
{
    return m_suffix->findChild<QWidget *>(u"typeAheadChevron"_s) != nullptr;
}

bool CommonTypeAhead::isListOpen() const
{
    return m_anchor->isOpen();
}

QWidget *CommonTypeAhead::listWidget() const
{
    // Null while the dropdown has no menu; callers have to check.
    QWidget *frame = m_anchor->menu();
    return frame ? frame->findChild<QWidget *>(u"typeAheadList"_s) : nullptr;
}

void CommonTypeAhead::rebuildSuffix()
{
    // Deleted directly and not later, so that hasClearButton and hasChevron are right as soon as
    // this returns.
    const QList<QWidget *> old = m_suffix->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : old)
        delete w;
    auto *row = static_cast<QHBoxLayout *>(m_suffix->layout());
    if (m_options.onClear) {
        QPointer<CommonTypeAhead> self(this);
        row->addWidget(new TypeAheadClearButton([self] {
            if (self && self->m_options.onClear)
                self->m_options.onClear();
        }));
    }
    // Without a clear callback the chevron stands alone; with one, both are shown, unless
    // clearOnly leaves the clear button alone.
    if (!(m_options.onClear && m_options.clearOnly))
        row->addWidget(new TypeAheadChevron);
    m_suffix->adjustSize();
    m_suffix->updateGeometry();
}

// Once an answer has come, even a failed one, opening shows the stored state and asks nothing;
// typing or a refresh request asks again.
void CommonTypeAhead::openList()
{
    if (m_anchor->isOpen())
        return;
    m_anchor->open();
    // Opening with nothing fetched yet asks at once.
    if (!m_hasAnswer && m_state != ListState::Loading)
        requestNow();
}

void CommonTypeAhead::closeList()
{
    // A highlight left over would let Enter choose a row the user has not picked in the next
    // opening.
    m_highlight.reset();
    m_anchor->close();
}

void CommonTypeAhead::requestNow()
{
    // The request below already uses the current text, so a waiting debounced one would only ask
    // the same again.
    m_debounce.cancel();
    startDetached(fetch(m_field->text()), this, [] {});
}

// The query is taken by value because the coroutine outlives the call that started it.
QCoro::Task<> CommonTypeAhead::fetch(QString query)
{
    if (!m_options.suggestions)
        co_return;
    // Asking for "a" and then "ab" makes the first token stale: a late answer for "a" is dropped
    // at the check below and the list stays on loading until "ab" is answered.
    const quint64 token = m_requests.start();
    QPointer<CommonTypeAhead> self(this);
    m_state = ListState::Loading;
    renderList();
    Result<Suggestions> result = co_await m_options.suggestions(query);
    // Gone, or a newer query has been asked meanwhile: this answer is stale.
    if (!self || !m_requests.isCurrent(token))
        co_return;
    // Set for failures too, which keeps openList from repeating a failed request at each opening.
    m_hasAnswer = true;
    // The highlight is an index into m_items, so it loses its meaning when the items change.
    m_highlight.reset();
    if (const Failure *failure = result.failure()) {
        m_items.clear();
        m_error = failure->exception;
        m_state = ListState::Error;
    } else {
        Suggestions items = result.takeData();
        // A success that carries no list at all is treated like an empty one.
        m_items = items.value_or(QList<QVariant>{});
        m_error.reset();
        m_state = m_items.isEmpty() ? ListState::Empty : ListState::Rows;
    }
    renderList();
}

QString CommonTypeAhead::errorText() const
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    // Resolved at the time of drawing, in the language then in effect; the last argument is the
    // general load-failure text.
    return AppLocalizationsExt::resolve_error(l10n, m_error.get(), l10n.pickersFailedToLoad());
}

void CommonTypeAhead::renderList()
{
    auto *list = static_cast<TypeAheadList *>(listWidget());
    // With no list on screen nothing is lost: the state is kept, and the next opening draws it.
    if (!list)
        return;
    const AppTheme &t = theme();
    switch (m_state) {
    case ListState::Idle:
    case ListState::Loading: list->show(new TypeAheadProgress, false); break;
    case ListState::Error: {
        QLabel *error = kitLabel(errorText(), theme().text.bodySmall, t.scheme.error);
        error->setObjectName(u"typeAheadError"_s);
        error->setWordWrap(true);
        error->setContentsMargins(menuMetrics(t).noticePadding);
        list->show(error, false);
        break;
    }
    case ListState::Empty: {
        // Called at every drawing of the empty state, so the builder has to return a new widget
        // each time, since show deletes the previous one. A null result falls back to the standard
        // label.
        QWidget *empty = m_options.emptyBuilder ? m_options.emptyBuilder() : nullptr;
        if (!empty) {
            QLabel *label = kitLabel(QString(), theme().text.bodyMedium, menuMutedTextColor(t));
            label->setContentsMargins(menuMetrics(t).noticePadding);
            bindKitTexts(label, [label](const AppLocalizations &l10n) {
                label->setText(l10n.pickersNoItemsFound());
            });
            empty = label;
        }
        empty->setObjectName(u"typeAheadEmpty"_s);
        list->show(empty, false);
        break;
    }
    case ListState::Rows: {
        auto *rows = new QWidget;
        auto *col = new QVBoxLayout(rows);
        col->setContentsMargins(QMargins());
        col->setSpacing(0);
        for (int i = 0; i < m_items.size(); ++i) {
            if (i > 0)
                col->addWidget(new TypeAheadDivider);
            QWidget *content =
                m_options.itemBuilder ? m_options.itemBuilder(m_items[i]) : new QWidget;
            // The row captures its index, not its item. That holds because fetch redraws the list
            // after replacing m_items, and choose checks the range.
            col->addWidget(new TypeAheadRow(content, [this, i] { choose(i); }));
        }
        list->show(rows, true);
        break;
    }
    }
    // The new content may differ in height, so the menu has to be laid out again.
    m_anchor->relayoutMenu();
}

void CommonTypeAhead::choose(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    // Copied before anything is called, because a handler may start a request that replaces
    // m_items.
    const QVariant item = m_items[index];
    // Closing comes before onSelected, and it goes through the controller so that its
    // closeRequested signal leads to closeList.
    suggestionsController()->close();
    if (m_options.onSelected)
        m_options.onSelected(item);
}

void CommonTypeAhead::moveHighlight(int step)
{
    if (m_state != ListState::Rows || m_items.isEmpty())
        return;
    const int n = int(m_items.size());
    // With three rows and no highlight, Down gives 0 and Up gives 2. From 2, Down is held at 2:
    // the ends do not wrap round.
    const int next = m_highlight ? qBound(0, *m_highlight + step, n - 1) : (step > 0 ? 0 : n - 1);
    m_highlight = next;
    QWidget *list = listWidget();
    if (!list)
        return;
    // Rows are created in item order, so the position in this search equals the index in m_items.
    // TypeAheadRow has no Q_OBJECT, so the object name is what tells rows from other widgets.
    const QList<TypeAheadRow *> rows = list->findChildren<TypeAheadRow *>(u"typeAheadRow"_s);
    for (int i = 0; i < rows.size(); ++i)
        rows[i]->setHighlighted(i == next);
    if (auto *scroll = list->findChild<QScrollArea *>(u"typeAheadScroll"_s);
        scroll && next < rows.size())
        scroll->ensureWidgetVisible(rows[next], 0, 0);
}

bool CommonTypeAhead::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field->lineEdit()) {
        switch (event->type()) {
        case QEvent::FocusIn: openList(); break;
        case QEvent::FocusOut:
            // Opening a popup, such as the line edit's context menu, takes the focus only for a
            // while, so the list stays open then.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                closeList();
            break;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            switch (key->key()) {
            case Qt::Key_Down:
                // The first Down only opens the list; the next one highlights the first row. The
                // key is consumed in both cases and does not reach the line edit.
                if (!isListOpen())
                    openList();
                else
                    moveHighlight(1);
                return true;
            case Qt::Key_Up: moveHighlight(-1); return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Without a highlight Enter goes on to the line edit, so its normal handling still
                // works.
                if (isListOpen() && m_highlight) {
                    choose(*m_highlight);
                    return true;
                }
                break;
            case Qt::Key_Escape:
                // The first Escape closes just the list; with the list closed the key passes on,
                // for example to a surrounding dialog.
                if (isListOpen()) {
                    closeList();
                    return true;
                }
                break;
            default: break;
            }
            break;
        }
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrin

#include "moc_common_type_ahead.cpp"
