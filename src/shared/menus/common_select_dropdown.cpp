/*
 * Builds a select field: a bordered trigger showing the chosen label or a hint, and a menu of
 * options with an optional search field. CommonSelectDropdown holds the options; its setters
 * change them and emit stateChanged, on which the trigger takes a new copy and an open menu
 * rebuilds its rows. The anchored dropdown places the menu and is asked to lay it out again after
 * each rebuild. Choosing a row closes the menu and then calls onChanged; it does not change the
 * selected label, so the caller has to hand the choice back through setSelectedLabel().
 */
#include "shared/menus/common_select_dropdown.h"

#include "l10n/app_localizations.h"
#include "shared/controls/kit_texts.h"
#include "shared/fields/common_text_field.h"
#include "shared/menus/anchored_dropdown.h"
#include "shared/menus/anchored_dropdown_divider.h"
#include "shared/menus/kit_icon_painter.h"
#include "shared/menus/menu_colors.h"
#include "shared/menus/menu_metrics.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Unscaled height; sizeHint() passes it through the theme's scaling.
constexpr int kSelectTriggerHeight = 40;
constexpr int kSelectCheckSize = 18;

// The bordered field that shows the choice; a click or Space/Enter/Down toggles.
class SelectTrigger final : public QWidget {
public:
    SelectTrigger(const CommonSelectDropdown::Options &o, AnchoredDropdown &dropdown)
        : m_options(o)
        , m_dropdown(dropdown)
        , m_turn(new QVariantAnimation(this))
    {
        setObjectName(u"selectTrigger"_s);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        // Without a fixed width the field takes the width its layout offers.
        setSizePolicy(o.width ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
        connect(&dropdown, &AnchoredDropdown::openChanged, this, [this](bool open) {
            m_turn->stop();
            m_turn->setDuration(theme().motion.ms(theme().motion.hover));
            // Starting from the angle reached so far lets a toggle in mid-turn reverse the chevron
            // without a jump.
            m_turn->setStartValue(turnValue());
            m_turn->setEndValue(open ? 1.0 : 0.0);
            m_turn->start();
            update();
        });
        // The scaled height can differ between themes, so the layout is told as well as the
        // painter.
        themeController().bind(this, [this](const AppTheme &) {
            updateGeometry();
            update();
        });
        refresh(o);
    }

    // Runs once from the constructor and again on each stateChanged. It works on its own copy of
    // the options, so painting doesn't depend on the caller's.
    void refresh(const CommonSelectDropdown::Options &o)
    {
        m_options = o;
        // The old leading view belongs to the previous choice. The pointer is cleared because the
        // new choice may have none, and placeLeading() and paintEvent() test it.
        delete m_leading;
        m_leading = nullptr;
        const auto chosen = CommonSelectDropdown::selectedOption(o.options, o.selectedLabel);
        if (chosen && chosen->leading) {
            // The builder has to return a widget, as the result is used without a test.
            m_leading = chosen->leading();
            m_leading->setParent(this);
            // A child added to a parent that is already on screen stays hidden until it is shown.
            m_leading->show();
        }
        // A label of blanks only counts as no choice, the same rule as in showsHint(), so the
        // accessible name and the painted text agree.
        const bool hasChoice = o.selectedLabel && !o.selectedLabel->trimmed().isEmpty();
        setAccessibleName(hasChoice ? *o.selectedLabel : o.hint);
        placeLeading();
        update();
    }

    [[nodiscard]] bool showsHint() const
    {
        return !m_options.selectedLabel || m_options.selectedLabel->trimmed().isEmpty();
    }
    [[nodiscard]] QString shownText() const
    {
        // The label is dereferenced only when showsHint() is false, which implies that it has a
        // value.
        return showsHint() ? m_options.hint : *m_options.selectedLabel;
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        return {m_options.width.value_or(200), qRound(theme().scaled(kSelectTriggerHeight))};
    }
    [[nodiscard]] QSize minimumSizeHint() const override
    {
        // The minimum of 60 lets a field without a fixed width shrink well below its preferred
        // 200; the text is then elided.
        return {m_options.width.value_or(60), sizeHint().height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The border may change while the menu is open; without a separate open width it stays the
        // same.
        const qreal bw = m_dropdown.isOpen()
                             ? m_options.openBorderWidth.value_or(m_options.borderWidth)
                             : m_options.borderWidth;
        paintMenuCard(p, rect(), t.scheme.surface,
                      m_options.borderColor.value_or(menuAccentOutlineColor(t)), bw,
                      theme().radius.sm);
        if (hasFocus()) {
            p.setPen(QPen(t.colors.brand, 1));
            p.setBrush(Qt::NoBrush);
            // A 1 px pen centred 1.5 px inside the edge covers the band from 1 to 2 px, so the
            // focus ring stays within the field.
            p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), theme().radius.sm,
                              theme().radius.sm);
        }
        const int chevron = 16;
        // The chevron is laid out from the right and the text takes what remains. If md were 12, a
        // field 200 wide would have its chevron at 172 and its text ending at 168.
        const QRectF chevronBox(width() - theme().spacing.md - chevron, (height() - chevron) / 2.0,
                                chevron, chevron);
        int left = theme().spacing.md;
        if (m_leading)
            left += m_leading->width() + theme().spacing.sm;
        // In a very narrow field the width would turn negative, so it stops at 0.
        const QRect textRect(left, 0, qMax(0, int(chevronBox.left()) - 4 - left), height());
        p.setFont(t.font(t.text.bodyMedium));
        p.setPen(showsHint() ? menuMutedTextColor(t) : t.scheme.onSurface);
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(shownText(), Qt::ElideRight, textRect.width()));
        p.save();
        // Moving the origin to the box's centre and back makes the chevron turn in place. A value
        // of 0 points down, 0.5 is a quarter turn and 1 points up.
        p.translate(chevronBox.center());
        p.rotate(180.0 * turnValue());
        p.translate(-chevronBox.center());
        paintPickerIcon(p, chevronBox, u"assets/svgs/chevron_down_icon.svg"_s,
                        t.colors.primaryText);
        p.restore();
    }
    void resizeEvent(QResizeEvent *) override { placeLeading(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_dropdown.toggle();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            if (!m_dropdown.isOpen()) {
                m_dropdown.open();
                // open() can leave the menu closed, in which case there is nothing to focus.
                if (QWidget *menu = m_dropdown.menu()) {
                    // menu() returns the frame, so the content is looked up inside it by the
                    // object name set in SelectMenu's constructor; the two strings must stay
                    // equal. Moving the focus there sends the next arrow keys to the list and not
                    // back to this trigger.
                    if (auto *body = menu->findChild<QWidget *>(u"selectMenu"_s))
                        body->setFocus(Qt::PopupFocusReason);
                }
            } else {
                m_dropdown.close();
            }
            event->accept();
            return;
        default: QWidget::keyPressEvent(event);
        }
    }

private:
    [[nodiscard]] qreal turnValue() const
    {
        // The animation has no value before its first run; until then the angle follows from
        // whether the menu is open.
        const QVariant v = m_turn->currentValue();
        if (m_turn->state() != QAbstractAnimation::Running && !v.isValid())
            return m_dropdown.isOpen() ? 1.0 : 0.0;
        return v.isValid() ? v.toReal() : 0.0;
    }
    void placeLeading()
    {
        if (!m_leading)
            return;
        // Bounding the view to a square of the field's height keeps a large picture from spilling
        // over the border. The text offset in paintEvent() uses the width set here.
        const QSize s = m_leading->sizeHint().boundedTo(QSize(height(), height()));
        m_leading->setGeometry(theme().spacing.md, (height() - s.height()) / 2, s.width(),
                               s.height());
    }

    CommonSelectDropdown::Options m_options;
    // A reference, so the trigger must not be used after its dropdown is gone.
    AnchoredDropdown &m_dropdown;
    QVariantAnimation *m_turn;
    QWidget *m_leading = nullptr;
};

// One option of the menu: leading view, label, check mark when chosen.
class SelectOptionRow final : public QWidget {
public:
    // A row is built for one refresh: its label and selected state don't change afterwards, and a
    // new state brings new rows.
    SelectOptionRow(const CommonSelectOption &option, bool selected, std::function<void()> onTap)
        : m_label(option.label)
        , m_selected(selected)
        , m_onTap(std::move(onTap))
    {
        setObjectName(u"selectOption"_s);
        setAccessibleName(option.label);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        if (option.leading) {
            m_leading = option.leading();
            // No show() is needed, because the view gets its parent before the row itself is
            // shown.
            m_leading->setParent(this);
        }
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] const QString &label() const { return m_label; }
    // Keyboard highlight, kept apart from hover: a row is tinted when either applies, so two rows
    // can be tinted at once.
    void setHighlighted(bool on)
    {
        m_highlighted = on;
        update();
    }
    void activate()
    {
        // The choice can lead to a refresh that deletes this row. Calling a local copy keeps the
        // function and the option it captured alive until it returns.
        const auto onTap = m_onTap;
        onTap();
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const int line = QFontMetrics(theme().font(theme().text.bodyMedium)).height();
        // The tallest of text line, check mark and leading view sets the height: 20, 18 and 24
        // give 24 plus the padding above and below. The check mark counts even when absent, so
        // choosing a row doesn't change its height.
        int inner = qMax(line, kSelectCheckSize);
        if (m_leading)
            inner = qMax(inner, m_leading->sizeHint().height());
        return {160, inner + 2 * theme().spacing.md};
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (!m_leading)
            return;
        const QSize s = m_leading->sizeHint();
        m_leading->setGeometry(theme().spacing.md, (height() - s.height()) / 2, s.width(),
                               s.height());
    }
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter p(this);
        if (m_highlighted || underMouse()) {
            QColor ink = t.colors.brand;
            ink.setAlphaF(0.08f);
            p.fillRect(rect(), ink);
        }
        int left = theme().spacing.md;
        if (m_leading)
            left += m_leading->width() + theme().spacing.sm;
        // The right limit of the text; a selected row moves it left by the check mark and a gap.
        int right = width() - theme().spacing.md;
        if (m_selected) {
            const QRectF check(right - kSelectCheckSize, (height() - kSelectCheckSize) / 2.0,
                               kSelectCheckSize, kSelectCheckSize);
            paintPickerIcon(p, check, u"assets/svgs/markup_crop_confirm_icon.svg"_s,
                            t.colors.primaryText);
            right -= kSelectCheckSize + theme().spacing.sm;
        }
        // The font must be set before the text is elided below, as the painter's metrics follow it
        // and the bolder weight is wider.
        p.setFont(
            t.font(t.text.bodyMedium.withWeight(m_selected ? QFont::DemiBold : QFont::Normal)));
        p.setPen(m_selected ? t.colors.primaryText : t.scheme.onSurface);
        const QRect text(left, 0, qMax(0, right - left), height());
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(m_label, Qt::ElideRight, text.width()));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            activate();
    }

private:
    QString m_label;
    bool m_selected;
    std::function<void()> m_onTap;
    QWidget *m_leading = nullptr;
    bool m_highlighted = false;
};

// The menu card: optional search field, then the rows, the spinner or the
// empty text. Up/Down move the highlight, Enter chooses.
class SelectMenu final : public QWidget {
public:
    // Created anew for each opening, so the search text and the highlight start empty. Whether
    // there is a search field is settled here and doesn't change while the menu is open.
    SelectMenu(CommonSelectDropdown &owner, std::function<void(const CommonSelectOption &)> choose)
        : m_owner(owner)
        , m_choose(std::move(choose))
    {
        setObjectName(u"selectMenu"_s);
        setFocusPolicy(Qt::StrongFocus);
        const bool search = owner.options().searchHint.has_value();
        // This limit is read back in refresh() to size the scroll area, so it must be set before
        // the first refresh.
        setMaximumHeight(search ? CommonSelectDropdown::kSearchMenuMaxHeight
                                : CommonSelectDropdown::kMenuMaxHeight);
        m_column = new QVBoxLayout(this);
        // The margin keeps the rows' tint off the card's outline.
        m_column->setContentsMargins(SpacingTokens::all(menuMetrics(theme()).outline));
        m_column->setSpacing(0);
        if (search) {
            CommonTextField::Options fo;
            fo.hintText = *owner.options().searchHint;
            fo.hintSize = 13;
            fo.hintColor = AppColors::lightHint();
            fo.fixedHeight = 40;
            fo.borderColor = AppColors::paleFieldBorder();
            fo.focusedBorderColor = AppColors::paleFieldBorder();
            fo.suffix = new SearchIcon;
            m_search = new CommonTextField(fo);
            m_search->setObjectName(u"selectSearch"_s);
            // While the user types, the focus is in the line edit; the filter lets the arrow keys
            // and Enter still drive the list.
            m_search->lineEdit()->installEventFilter(this);
            auto *pad = new QVBoxLayout;
            pad->setContentsMargins(menuMetrics(theme()).searchPadding);
            pad->addWidget(m_search);
            m_column->addLayout(pad);
            // Each change of the text rebuilds the rows, which also drops the highlight.
            connect(m_search, &CommonTextField::textChanged, this, [this](const QString &q) {
                m_query = q;
                refresh();
            });
        }
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(u"selectBody"_s);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // An opaque viewport would hide the card painted behind it.
        m_scroll->viewport()->setAutoFillBackground(false);
        m_column->addWidget(m_scroll);
        // The menu is the connection's context, so the link ends when the menu is destroyed.
        connect(&owner, &CommonSelectDropdown::stateChanged, this, [this] { refresh(); });
        themeController().bind(this, [this](const AppTheme &) { update(); });
        // Comes last because refresh() uses the scroll area and the search field. This first call
        // happens while the dropdown is still waiting for the builder to return this menu.
        refresh();
    }

    [[nodiscard]] QList<SelectOptionRow *> rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter p(this);
        paintMenuCard(p, rect(), t.scheme.surface, t.scheme.outline, 0.5, theme().radius.sm);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!handleKey(event))
            QWidget::keyPressEvent(event);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning true keeps a handled key from the line edit. Other keys, Space among them, go
        // on to it as normal typing.
        if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event)))
            return true;
        return QWidget::eventFilter(watched, event);
    }

private:
    class SearchIcon final : public QWidget {
    public:
        SearchIcon() { setFixedSize(theme().iconSize.md, theme().iconSize.md); }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            paintPickerIcon(p, QRectF(rect()), u"assets/svgs/search.svg"_s, theme().hintColor);
        }
    };

    bool handleKey(QKeyEvent *event)
    {
        const int key = event->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            // With no rows the arrow keys are still taken, so they don't reach the parent or the
            // line edit.
            if (m_rows.isEmpty())
                return true;
            const int step = key == Qt::Key_Down ? 1 : -1;
            const int n = int(m_rows.size());
            // The first Down picks the first row and the first Up the last. After that the
            // highlight stops at the ends and doesn't wrap: with 3 rows, Down on index 2 stays at
            // 2.
            m_highlight =
                m_highlight < 0 ? (step > 0 ? 0 : n - 1) : qBound(0, m_highlight + step, n - 1);
            for (int i = 0; i < n; ++i)
                m_rows[i]->setHighlighted(i == m_highlight);
            // Scrolls just far enough to bring the row into view, with no extra margin.
            m_scroll->ensureWidgetVisible(m_rows[m_highlight], 0, 0);
            return true;
        }
        // Enter without a highlight is not handled here and passes on.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_highlight >= 0 &&
            m_highlight < m_rows.size()) {
            // Nothing in the menu is touched after this call, since the choice closes it.
            m_rows[m_highlight]->activate();
            return true;
        }
        return false;
    }

    // Builds a complete new body for the current options and search text and swaps it in, rather
    // than changing rows in place. The query survives this, while the highlight doesn't.
    void refresh()
    {
        const CommonSelectDropdown::Options &o = m_owner.options();
        const QList<CommonSelectOption> visible =
            CommonSelectDropdown::visibleOptions(o.options, m_query);
        // The old rows are deleted when the body is replaced below, so their pointers are dropped
        // first.
        m_rows.clear();
        m_highlight = -1;
        auto *body = new QWidget;
        body->setObjectName(u"selectBodyContent"_s);
        auto *col = new QVBoxLayout(body);
        col->setContentsMargins(QMargins());
        col->setSpacing(0);
        // The spinner appears only when there is nothing to list; options that are already there
        // stay usable while more are loading.
        if (o.loading && visible.isEmpty()) {
            col->addSpacing(theme().spacing.lg);
            auto *spinner = new AppLoadingIndicator(35, std::nullopt, 3);
            spinner->setObjectName(u"selectLoading"_s);
            col->addWidget(spinner, 0, Qt::AlignHCenter);
            col->addSpacing(theme().spacing.lg);
        } else if (visible.isEmpty()) {
            auto *empty = new QLabel;
            empty->setObjectName(u"selectEmpty"_s);
            empty->setFont(theme().font(theme().text.bodyMedium));
            QPalette pal = empty->palette();
            pal.setColor(QPalette::WindowText, menuMutedTextColor(theme()));
            empty->setPalette(pal);
            empty->setContentsMargins(
                SpacingTokens::symmetric(theme().spacing.md, theme().spacing.lg));
            // The text is bound to the label itself, not to the menu, because the label goes away
            // with the next refresh.
            bindKitTexts(empty, [empty](const AppLocalizations &l10n) {
                empty->setText(l10n.pickersNoDataAvailable());
            });
            col->addWidget(empty);
        } else {
            QList<QWidget *> items;
            for (const CommonSelectOption &option : visible) {
                auto *row = new SelectOptionRow(
                    option, CommonSelectDropdown::isSelected(option, o.selectedLabel),
                    [this, option] { m_choose(option); });
                m_rows.append(row);
                items.append(row);
            }
            for (QWidget *w : AnchoredDropdownDivider::interleave(items))
                col->addWidget(w);
        }
        col->addStretch(0);
        const int contentHeight = body->sizeHint().height();
        // The scroll area takes ownership of the body, deletes the previous one and turns on
        // background filling for the new one, so the fill has to be switched off after this call.
        m_scroll->setWidget(body);
        // The menu's own surface shows through.
        body->setAutoFillBackground(false);
        // The 40 repeats the search field's fixedHeight from the constructor; change them
        // together.
        const int searchPart = m_search ? 40 + 14 : 0;
        // The list is as high as its content until it reaches the limit, then it scrolls. With a
        // maximum of 300 and a search field, 300 − 54 − 2 leaves 244: content of 180 stays at 180
        // and content of 500 is cut to 244.
        m_scroll->setFixedHeight(qMin(contentHeight, maximumHeight() - searchPart - 2));
        updateGeometry();
        // The frame around the menu is sized by the dropdown, which has to be told that the height
        // has changed.
        m_owner.dropdown()->relayoutMenu();
    }

    CommonSelectDropdown &m_owner;
    std::function<void(const CommonSelectOption &)> m_choose;
    QVBoxLayout *m_column;
    CommonTextField *m_search = nullptr;
    QScrollArea *m_scroll;
    QString m_query;
    QList<SelectOptionRow *> m_rows;
    int m_highlight = -1;
};

} // namespace

// Hands the dropdown two builders that capture this object and read m_options when they run, so
// each opening sees the current options.
CommonSelectDropdown::CommonSelectDropdown(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(u"commonSelectDropdown"_s);
    AnchoredDropdown::Options d;
    d.width = AnchoredDropdownWidth::matchTrigger();
    d.offset = QPoint(0, 4);
    d.autoFlip = false;
    // The dropdown comes in as a parameter because m_dropdown isn't assigned until the
    // AnchoredDropdown constructor has returned.
    d.trigger = [this](AnchoredDropdown &dropdown) -> QWidget * {
        auto *trigger = new SelectTrigger(m_options, dropdown);
        connect(this, &CommonSelectDropdown::stateChanged, trigger,
                [this, trigger] { trigger->refresh(m_options); });
        return trigger;
    };
    d.menu = [this](std::function<void()> close) -> QWidget * {
        return new SelectMenu(*this, [this, close](const CommonSelectOption &option) {
            // The menu closes before the caller hears of the choice.
            close();
            choose(option);
        });
    };
    m_dropdown = new AnchoredDropdown(std::move(d), this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->addWidget(m_dropdown);
    // A fixed width applies to this widget, the trigger's size hint and, through matchTrigger(),
    // the menu.
    if (m_options.width)
        setFixedWidth(*m_options.width);
    setSizePolicy(m_options.width ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                  QSizePolicy::Fixed);
}

CommonSelectDropdown::~CommonSelectDropdown() = default;

void CommonSelectDropdown::choose(const CommonSelectOption &option)
{
    // Only reports the choice; the trigger keeps its text until setSelectedLabel() is called.
    if (m_options.onChanged)
        m_options.onChanged(option);
}

// Like the other setters, it emits stateChanged even if the value is the same, so an open menu is
// rebuilt each time. It doesn't call onChanged, which is kept for choices made in the menu.
void CommonSelectDropdown::setSelectedLabel(std::optional<QString> label)
{
    m_options.selectedLabel = std::move(label);
    emit stateChanged();
}

void CommonSelectDropdown::setOptions(QList<CommonSelectOption> options)
{
    // An open menu keeps its search text and filters the new list with it.
    m_options.options = std::move(options);
    emit stateChanged();
}

void CommonSelectDropdown::setLoading(bool loading)
{
    m_options.loading = loading;
    emit stateChanged();
}

void CommonSelectDropdown::setHint(QString hint)
{
    m_options.hint = std::move(hint);
    emit stateChanged();
}

QList<CommonSelectOption>
CommonSelectDropdown::visibleOptions(const QList<CommonSelectOption> &options, const QString &query)
{
    // Blanks around the query and letter case are ignored: " Ap " finds both "Apple" and "Grape".
    // A query of blanks only filters nothing, and the order of the options is kept.
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return options;
    QList<CommonSelectOption> out;
    for (const CommonSelectOption &o : options) {
        if (o.label.toLower().contains(q))
            out.append(o);
    }
    return out;
}

bool CommonSelectDropdown::isSelected(const CommonSelectOption &option,
                                      const std::optional<QString> &selectedLabel)
{
    // Labels serve as identity and are compared exactly, case included, so options sharing the
    // selected label are all marked.
    return selectedLabel.value_or(QString()) == option.label;
}

std::optional<CommonSelectOption>
CommonSelectDropdown::selectedOption(const QList<CommonSelectOption> &options,
                                     const std::optional<QString> &selectedLabel)
{
    const QString label = selectedLabel.value_or(QString());
    if (label.isEmpty())
        return std::nullopt;
    // The first match wins, so with duplicate labels the trigger shows the leading view of the
    // earliest. A label that isn't among the options gives none, though the trigger still shows
    // its text.
    for (const CommonSelectOption &o : options) {
        if (o.label == label)
            return o;
    }
    return std::nullopt;
}

} // namespace tavrin

#include "moc_common_select_dropdown.cpp"
