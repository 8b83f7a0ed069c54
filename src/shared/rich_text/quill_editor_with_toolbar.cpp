#include "shared/rich_text/quill_editor_with_toolbar.h"

#include "core/async/detached_task.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_check_box.h"
#include "shared/controls/kit_texts.h"
#include "shared/layout/flow_layout.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/scroll_bar_style.h"
#include "shared/theme/theme_controller.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTextBlock>
#include <QWheelEvent>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kToolbarGap = 4;
constexpr int kBoxVerticalMargin = 6;
constexpr int kBoxPadding = 12;
constexpr qreal kBoxBorder = 1.5;
constexpr qreal kBoxRadius = 5;
constexpr int kHeaderGap = 8;
constexpr qreal kMaxHeightShare = 0.28;
constexpr qreal kDimmedOpacity = 0.3;
constexpr qreal kMinZoom = 0.8;
constexpr qreal kMaxZoom = 3.0;
constexpr int kTitleLevel = 3;
constexpr int kBodyFontPixels = 14;

// The bordered editor box: surface colour, a 1.5-pixel border, radius 5.
class EditorBox final : public QWidget {
public:
    EditorBox(std::optional<QColor> border, QWidget *parent)
        : QWidget(parent)
        , m_border(border)
    {
        themeController().bind(this, [this](const AppTheme &) { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &current = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor border = m_border.value_or(current.isDark() ? current.scheme.outline
                                                                 : AppColors::paleFieldBorder());
        painter.setPen(QPen(border, kBoxBorder));
        painter.setBrush(current.scheme.surface);
        const qreal half = kBoxBorder / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), kBoxRadius,
                                kBoxRadius);
    }

private:
    std::optional<QColor> m_border;
};

QFont glyphFont(int pixels, bool bold = false, bool italic = false, bool underline = false)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

ToolbarIconPainter letterIcon(QString letter, bool bold, bool italic, bool underline)
{
    return [letter, bold, italic, underline](QPainter &painter, const QRectF &rect,
                                             const QColor &colour) {
        painter.setFont(glyphFont(int(rect.height()) + 1, bold, italic, underline));
        painter.setPen(colour);
        painter.drawText(rect, Qt::AlignCenter, letter);
    };
}

ToolbarIconPainter alignIcon(Qt::Alignment alignment)
{
    return [alignment](QPainter &painter, const QRectF &rect, const QColor &colour) {
        painter.setPen(QPen(colour, 1.4, Qt::SolidLine, Qt::RoundCap));
        const qreal step = rect.height() / 4;
        for (int i = 0; i < 4; ++i) {
            const qreal y = rect.top() + step * (qreal(i) + 0.5);
            const qreal length =
                alignment == Qt::AlignJustify || i % 2 == 0 ? rect.width() : rect.width() * 0.6;
            qreal x = rect.left();
            if (alignment == Qt::AlignHCenter)
                x += (rect.width() - length) / 2;
            else if (alignment == Qt::AlignRight)
                x += rect.width() - length;
            painter.drawLine(QPointF(x, y), QPointF(x + length, y));
        }
    };
}

ToolbarIconPainter listIcon(bool ordered)
{
    return [ordered](QPainter &painter, const QRectF &rect, const QColor &colour) {
        const qreal step = rect.height() / 3;
        for (int i = 0; i < 3; ++i) {
            const qreal y = rect.top() + step * (qreal(i) + 0.5);
            if (ordered) {
                painter.setFont(glyphFont(qMax(6, int(step))));
                painter.setPen(colour);
                painter.drawText(QRectF(rect.left(), y - step / 2, rect.width() * 0.3, step),
                                 Qt::AlignCenter, QString::number(i + 1));
            } else {
                painter.setPen(Qt::NoPen);
                painter.setBrush(colour);
                painter.drawEllipse(QPointF(rect.left() + rect.width() * 0.12, y), 1.3, 1.3);
            }
            painter.setPen(QPen(colour, 1.4, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(rect.left() + rect.width() * 0.38, y),
                             QPointF(rect.right(), y));
        }
    };
}

ToolbarIconPainter colourIcon(bool highlight)
{
    return [highlight](QPainter &painter, const QRectF &rect, const QColor &colour) {
        const QRectF letter(rect.left(), rect.top() - 1, rect.width(), rect.height() * 0.8);
        if (highlight) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawRoundedRect(rect, 2, 2);
            painter.setPen(theme().scheme.surface);
        } else {
            painter.setPen(colour);
        }
        painter.setFont(glyphFont(int(rect.height() * 0.8), true));
        painter.drawText(letter, Qt::AlignCenter, u"A"_s);
        if (!highlight)
            painter.fillRect(QRectF(rect.left() + 1, rect.bottom() - 2, rect.width() - 2, 2),
                             colour);
    };
}

ToolbarIconPainter codeIcon()
{
    return [](QPainter &painter, const QRectF &rect, const QColor &colour) {
        painter.setPen(QPen(colour, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal cy = rect.center().y();
        const qreal w = rect.width();
        painter.drawPolyline(QPolygonF{QPointF(rect.left() + w * 0.3, rect.top() + 2),
                                       QPointF(rect.left(), cy),
                                       QPointF(rect.left() + w * 0.3, rect.bottom() - 2)});
        painter.drawPolyline(QPolygonF{QPointF(rect.right() - w * 0.3, rect.top() + 2),
                                       QPointF(rect.right(), cy),
                                       QPointF(rect.right() - w * 0.3, rect.bottom() - 2)});
        painter.drawLine(QPointF(rect.left() + w * 0.58, rect.top() + 1),
                         QPointF(rect.left() + w * 0.42, rect.bottom() - 1));
    };
}

} // namespace

// -- Toolbar button -----------------------------------------------------------

QuillToolbarButton::QuillToolbarButton(ToolbarIconPainter icon, int iconSize, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(std::move(icon))
    , m_iconSize(iconSize)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

void QuillToolbarButton::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    update();
}

void QuillToolbarButton::setIdleColor(std::optional<QColor> color)
{
    m_idle = color;
    update();
}

QSize QuillToolbarButton::sizeHint() const
{
    // The icon with a small shrink-wrapped target around it.
    return {m_iconSize + 8, m_iconSize + 8};
}

void QuillToolbarButton::paintEvent(QPaintEvent *)
{
    const AppTheme &current = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse() && isEnabled()) {
        QColor hover = current.scheme.onSurface;
        hover.setAlphaF(0.06);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover);
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
    }
    const QColor colour =
        m_active ? current.colors.brand : m_idle.value_or(AppColors::idleEditorIcon(current));
    const QRectF icon((width() - m_iconSize) / 2.0, (height() - m_iconSize) / 2.0, m_iconSize,
                      m_iconSize);
    m_icon(painter, icon, colour);
}

// -- Title-mode placeholders ------------------------------------------------

/// Draws the placeholders over the editor's viewport. Taps pass through to the
/// editor except on the body placeholder of a document that has only its title.
class QuillTitlePlaceholders final : public QWidget {
public:
    explicit QuillTitlePlaceholders(QuillEditorWithToolbar &view, QWidget *parent)
        : QWidget(parent)
        , m_view(view)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void refresh()
    {
        const bool takesTaps = m_view.m_options.titleMode && m_view.showsBodyPlaceholder() &&
                               m_view.m_edit->document()->blockCount() == 1;
        setAttribute(Qt::WA_TransparentForMouseEvents, !takesTaps);
        // Runs on every keystroke; a repaint of the whole text area is due
        // only when a placeholder comes or goes.
        const Shown shown{m_view.showsTitlePlaceholder(), m_view.showsBodyPlaceholder(),
                          !m_view.m_options.titleMode && m_view.m_edit->document()->isEmpty()};
        if (shown == m_shown)
            return;
        m_shown = shown;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &current = theme();
        QPainter painter(this);
        painter.setPen(current.hintColor);
        const int scroll = m_view.m_edit->verticalScrollBar()->value();
        const QMargins padding;
        const QuillPlaceholderStyle style = QuillEditorWithToolbar::mergePlaceholderStyle(
            {}, m_view.m_options.placeholderStyle.value_or(QuillPlaceholderStyle{}));
        if (!m_view.m_options.titleMode) {
            if (!m_view.m_edit->document()->isEmpty())
                return;
            QFont font = painter.font();
            font.setPixelSize(int(style.size.value_or(kBodyFontPixels)));
            font.setItalic(style.italic.value_or(false));
            font.setWeight(style.weight.value_or(QFont::Normal));
            painter.setFont(font);
            painter.setPen(style.color.value_or(current.hintColor));
            painter.drawText(rect().marginsRemoved(padding), Qt::AlignLeft | Qt::AlignTop,
                             m_view.m_options.placeholder);
            return;
        }
        if (m_view.showsTitlePlaceholder()) {
            painter.setFont(current.unscaledFont(current.text.subtitle.withWeight(QFont::Bold)));
            painter.drawText(QRect(padding.left(), padding.top() + 2 - scroll,
                                   width() - padding.left() - padding.right(), 24),
                             Qt::AlignLeft | Qt::AlignTop, m_view.m_options.placeholder);
        }
        if (m_view.showsBodyPlaceholder()) {
            painter.setFont(current.unscaledFont(current.text.bodyLarge));
            painter.drawText(m_view.bodyPlaceholderRect(), Qt::AlignLeft | Qt::AlignTop,
                             m_bodyText);
        }
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (!m_view.bodyPlaceholderRect().contains(event->position().toPoint())) {
            event->ignore();
            return;
        }
        // The title is the only line: start the body below it.
        QuillTextEdit *edit = m_view.m_edit;
        QTextCursor cursor(edit->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
        edit->setFocus(Qt::MouseFocusReason);
        edit->setTextCursor(cursor);
        event->accept();
    }

public:
    QString m_bodyText;

private:
    struct Shown {
        bool title = false;
        bool body = false;
        bool placeholder = false;
        bool operator==(const Shown &) const = default;
    };

    QuillEditorWithToolbar &m_view;
    std::optional<Shown> m_shown;
};

// -- The view -----------------------------------------------------------------

QuillEditorWithToolbar::QuillEditorWithToolbar(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_edit = new QuillTextEdit;
    m_edit->setObjectName(u"quillEditor"_s);
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setCurrentUserId(m_options.currentUserId);
    for (const auto &builder : m_options.extraEmbedBuilders)
        m_edit->addEmbedBuilder(builder);
    m_edit->setReadOnlyMode(m_options.readOnly);
    m_edit->document()->setDocumentMargin(0);

    if (!m_options.readOnly) {
        auto *strip = new QWidget;
        strip->setObjectName(u"quillToolbarStrip"_s);
        auto *stripLayout = new QHBoxLayout(strip);
        stripLayout->setContentsMargins(m_options.toolbarPadding);
        m_toolbar = new QWidget;
        m_toolbar->setObjectName(u"quillToolbar"_s);
        m_toolbar->setLayout(new FlowLayout(m_options.toolbarAlignment, kToolbarGap, m_toolbar));
        stripLayout->addWidget(m_toolbar);
        const int inset = m_options.toolbarBackground ? 0 : m_options.horizontalInset;
        auto *stripRow = new QHBoxLayout;
        stripRow->setContentsMargins(inset, 0, inset, 0);
        stripRow->addWidget(strip);
        column->addLayout(stripRow);
        strip->setAutoFillBackground(true);
        themeController().bind(
            strip, [strip, background = m_options.toolbarBackground](const AppTheme &current) {
                QPalette palette = strip->palette();
                palette.setColor(QPalette::Window, background.value_or(current.scheme.surface));
                strip->setPalette(palette);
            });
        m_toolbarOpacity = new QGraphicsOpacityEffect(strip);
        m_toolbarOpacity->setOpacity(1.0);
        strip->setGraphicsEffect(m_toolbarOpacity);
        m_fade = new QPropertyAnimation(m_toolbarOpacity, "opacity", this);
        buildToolbar();
    }

    // The editor box.
    m_box = m_options.readOnly ? new QWidget : new EditorBox(m_options.borderColor, nullptr);
    auto *boxLayout = new QVBoxLayout(m_box);
    const int padding = m_options.readOnly ? 0 : kBoxPadding;
    boxLayout->setContentsMargins(padding, padding, padding, padding);
    boxLayout->setSpacing(0);
    if (m_options.header) {
        boxLayout->addWidget(m_options.header);
        boxLayout->addSpacing(kHeaderGap);
    }
    auto *stack = new QWidget;
    stack->setObjectName(u"quillEditorStack"_s);
    auto *stackLayout = new QVBoxLayout(stack);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    stackLayout->addWidget(m_edit, m_options.fillsHeight ? 1 : 0);
    if (m_options.editorHeight)
        stack->setFixedHeight(*m_options.editorHeight);
    else if (!m_options.fillsHeight)
        stackLayout->addStretch(1);
    boxLayout->addWidget(stack, m_options.editorHeight ? 0 : 1);
    m_edit->setTextPadding(m_options.editorPadding);

    m_placeholders = new QuillTitlePlaceholders(*this, m_edit->viewport());
    m_placeholders->raise();
    for (QWidget *overlay : m_options.overlays) {
        overlay->setParent(stack);
        overlay->raise();
        overlay->show();
    }

    auto *boxRow = new QHBoxLayout;
    const int margin = m_options.readOnly ? 0 : kBoxVerticalMargin;
    boxRow->setContentsMargins(m_options.horizontalInset, margin, m_options.horizontalInset,
                               margin);
    boxRow->addWidget(m_box);
    column->addLayout(boxRow, m_options.editorHeight ? 0 : 1);
    if (m_options.editorHeight)
        m_box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    if (m_options.showOptionCheckbox && m_options.optionCheckboxLabel && !m_options.readOnly) {
        auto *label = new QLabel(*m_options.optionCheckboxLabel);
        themeController().bind(label, [label](const AppTheme &current) {
            label->setFont(current.font(current.text.bodyMedium));
        });
        m_checkbox = new CommonCheckBox(
            m_options.optionCheckboxValue,
            [this] {
                const bool value = !m_checkbox->isChecked();
                m_checkbox->setChecked(value);
                if (m_options.onOptionCheckboxChanged)
                    m_options.onOptionCheckboxChanged(value);
            },
            label);
        m_checkbox->setObjectName(u"quillOptionCheckbox"_s);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(m_options.horizontalInset, 0, m_options.horizontalInset, 0);
        row->addWidget(m_checkbox);
        row->addStretch(1);
        column->addLayout(row);
    }

    // With a fixed editor height the view keeps its size and the rest of the
    // column stays empty below it.
    if (m_options.editorHeight)
        column->addStretch(1);

    themeController().bind(this, [this](const AppTheme &current) {
        // The style's own scroll bar stays light in a dark theme.
        applyThinScrollBar(m_edit->verticalScrollBar(), current);
        QFont font = current.font(kBodyFontPixels);
        font.setPixelSize(int(std::lround(current.scaled(kBodyFontPixels) * m_zoom)));
        m_edit->setFont(font);
        m_edit->document()->setDefaultFont(font);
        m_placeholders->update();
    });
    bindKitTexts(this, [this](const AppLocalizations &l10n) {
        m_placeholders->m_bodyText =
            m_options.bodyPlaceholder.value_or(l10n.richTextBodyPlaceholder());
        m_placeholders->update();
    });

    connect(m_edit, &QTextEdit::cursorPositionChanged, this,
            &QuillEditorWithToolbar::onControllerChanged);
    connect(m_edit, &QTextEdit::currentCharFormatChanged, this,
            &QuillEditorWithToolbar::refreshToolbarState);
    connect(m_edit, &QTextEdit::textChanged, this, [this] {
        if (m_options.titleMode)
            applyTitleStyling();
        m_placeholders->refresh();
        refreshToolbarState();
    });
    connect(m_edit->verticalScrollBar(), &QScrollBar::valueChanged, m_placeholders,
            qOverload<>(&QWidget::update));
    m_edit->viewport()->installEventFilter(this);
    if (m_options.zoomable)
        m_edit->installEventFilter(this);

    if (m_options.titleMode) {
        applyTitleStyling();
        m_edit->document()->clearUndoRedoStacks();
        m_edit->document()->setModified(false);
    }
    onControllerChanged();
    m_placeholders->refresh();
}

QuillEditorWithToolbar::~QuillEditorWithToolbar() = default;

QuillToolbarButton *QuillEditorWithToolbar::addButton(const QString &name, ToolbarIconPainter icon,
                                                      std::function<void()> onPressed, int iconSize)
{
    auto *button = new QuillToolbarButton(std::move(icon), iconSize, m_toolbar);
    button->setObjectName(name);
    connect(button, &QAbstractButton::clicked, this, [this, onPressed = std::move(onPressed)] {
        if (m_options.titleMode && m_titleFocused)
            return;
        onPressed();
        refreshToolbarState();
    });
    m_toolbar->layout()->addWidget(button);
    m_buttons.emplace_back(name, button);
    return button;
}

void QuillEditorWithToolbar::buildToolbar()
{
    using Inline = QuillTextEdit::Inline;
    using Align = QuillTextEdit::Align;
    using List = QuillTextEdit::ListKind;
    addButton(u"bold"_s, letterIcon(u"B"_s, true, false, false),
              [this] { m_edit->toggleInline(Inline::Bold); });
    addButton(u"italic"_s, letterIcon(u"I"_s, false, true, false),
              [this] { m_edit->toggleInline(Inline::Italic); });
    addButton(u"underline"_s, letterIcon(u"U"_s, false, false, true),
              [this] { m_edit->toggleInline(Inline::Underline); });
    if (m_options.showColorButtons) {
        for (const bool highlight : {false, true}) {
            addButton(
                highlight ? u"background"_s : u"color"_s, colourIcon(highlight), [this, highlight] {
                    startDetached(showQuillColorPicker(this, *m_edit, highlight), this, [] {});
                });
        }
    }
    addButton(u"alignLeft"_s, alignIcon(Qt::AlignLeft),
              [this] { m_edit->setLineAlignment(Align::Left); });
    addButton(u"alignCenter"_s, alignIcon(Qt::AlignHCenter),
              [this] { m_edit->setLineAlignment(Align::Center); });
    addButton(u"alignRight"_s, alignIcon(Qt::AlignRight),
              [this] { m_edit->setLineAlignment(Align::Right); });
    addButton(u"alignJustify"_s, alignIcon(Qt::AlignJustify),
              [this] { m_edit->setLineAlignment(Align::Justify); });
    if (m_options.showHeaderButton)
        addButton(u"header"_s, letterIcon(u"H"_s, true, false, false),
                  [this] { showHeaderMenu(); });
    addButton(u"orderedList"_s, listIcon(true), [this] { m_edit->toggleList(List::Ordered); });
    addButton(u"bulletList"_s, listIcon(false), [this] { m_edit->toggleList(List::Bullet); });
    addButton(u"codeBlock"_s, codeIcon(), [this] { m_edit->toggleCodeBlock(); });
    for (const QuillCustomToolbarButton &custom : m_options.customButtons) {
        QuillToolbarButton *button = nullptr;
        button = addButton(
            custom.objectName, custom.icon,
            [this, name = custom.objectName, onPressed = custom.onPressed] {
                if (onPressed)
                    onPressed(toolbarButton(name));
            },
            custom.iconSize);
        if (custom.tooltip) {
            bindKitTexts(button, [button, tooltip = custom.tooltip](const AppLocalizations &) {
                button->setToolTip(tooltip());
            });
        }
    }
    bindKitTexts(m_toolbar, [this](const AppLocalizations &l10n) {
        const std::pair<const char *, QString> tips[] = {
            {"bold", l10n.richTextBold()},
            {"italic", l10n.richTextItalic()},
            {"underline", l10n.richTextUnderline()},
            {"color", l10n.richTextTextColor()},
            {"background", l10n.richTextHighlightColor()},
            {"alignLeft", l10n.richTextAlignLeft()},
            {"alignCenter", l10n.richTextAlignCenter()},
            {"alignRight", l10n.richTextAlignRight()},
            {"alignJustify", l10n.richTextAlignJustify()},
            {"header", l10n.richTextHeading()},
            {"orderedList", l10n.richTextNumberedList()},
            {"bulletList", l10n.richTextBulletList()},
            {"codeBlock", l10n.richTextCodeBlock()},
        };
        for (const auto &[name, tip] : tips) {
            if (QuillToolbarButton *button = toolbarButton(QString::fromLatin1(name)))
                button->setToolTip(tip);
        }
    });
}

void QuillEditorWithToolbar::showHeaderMenu()
{
    QuillToolbarButton *button = toolbarButton(u"header"_s);
    auto *menu = new QMenu(this);
    menu->setObjectName(u"quillHeaderMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    bindKitTexts(menu, [menu, this](const AppLocalizations &l10n) {
        menu->clear();
        const QString labels[] = {l10n.richTextNormalText(), l10n.richTextHeading1(),
                                  l10n.richTextHeading2(), l10n.richTextHeading3()};
        for (int level = 0; level <= 3; ++level) {
            QAction *action = menu->addAction(labels[level]);
            action->setCheckable(true);
            action->setChecked(m_edit->header() == level);
            connect(action, &QAction::triggered, this, [this, level] {
                m_edit->setHeader(level);
                refreshToolbarState();
            });
        }
    });
    menu->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
}

QuillToolbarButton *QuillEditorWithToolbar::toolbarButton(const QString &name) const
{
    for (const auto &[key, button] : m_buttons) {
        if (key == name)
            return button;
    }
    return nullptr;
}

void QuillEditorWithToolbar::refreshToolbarState()
{
    if (!m_toolbar)
        return;
    using Inline = QuillTextEdit::Inline;
    using Align = QuillTextEdit::Align;
    using List = QuillTextEdit::ListKind;
    const auto set = [this](const char *name, bool active) {
        if (QuillToolbarButton *button = toolbarButton(QString::fromLatin1(name)))
            button->setActive(active);
    };
    set("bold", m_edit->isInlineActive(Inline::Bold));
    set("italic", m_edit->isInlineActive(Inline::Italic));
    set("underline", m_edit->isInlineActive(Inline::Underline));
    set("color", m_edit->selectionAttribute(u"color"_s).has_value());
    set("background", m_edit->selectionAttribute(u"background"_s).has_value());
    const Align align = m_edit->lineAlignment();
    set("alignLeft", false);
    set("alignCenter", align == Align::Center);
    set("alignRight", align == Align::Right);
    set("alignJustify", align == Align::Justify);
    set("header", m_edit->header() > 0);
    set("orderedList", m_edit->listKind() == List::Ordered);
    set("bulletList", m_edit->listKind() == List::Bullet);
    set("codeBlock", m_edit->isCodeBlock());
}

// -- Title mode -----------------------------------------------------------------

void QuillEditorWithToolbar::onControllerChanged()
{
    if (m_options.titleMode) {
        const QTextCursor cursor = m_edit->textCursor();
        const QTextBlock first = m_edit->document()->firstBlock();
        const int firstBreak = first.position() + first.length() - 1;
        setTitleFocused(!cursor.hasSelection() && cursor.position() <= firstBreak);
        applyBodyStyleReset();
    }
    m_placeholders->refresh();
    refreshToolbarState();
}

void QuillEditorWithToolbar::setTitleFocused(bool focused)
{
    if (!m_toolbar || m_titleFocused == focused) {
        m_titleFocused = focused;
        if (m_toolbar && m_fade->state() != QAbstractAnimation::Running)
            m_toolbarOpacity->setOpacity(m_titleFocused && m_options.titleMode ? kDimmedOpacity
                                                                               : 1.0);
        return;
    }
    m_titleFocused = focused;
    m_toolbar->setAttribute(Qt::WA_TransparentForMouseEvents, focused);
    m_fade->stop();
    m_fade->setDuration(theme().motion.ms(std::chrono::milliseconds(200)));
    m_fade->setStartValue(m_toolbarOpacity->opacity());
    m_fade->setEndValue(focused ? kDimmedOpacity : 1.0);
    m_fade->start();
}

qreal QuillEditorWithToolbar::toolbarOpacity() const
{
    return m_toolbarOpacity ? m_toolbarOpacity->opacity() : 1.0;
}

void QuillEditorWithToolbar::applyTitleStyling()
{
    if (m_styling)
        return;
    QTextDocument *document = m_edit->document();
    if (document->blockCount() < 2 && document->isEmpty())
        return;
    const QTextBlock first = document->firstBlock();
    const bool heading = first.blockFormat().headingLevel() > 0;
    bool allBold = true;
    for (auto it = first.begin(); !it.atEnd() && allBold; ++it) {
        if (it.fragment().charFormat().fontWeight() < QFont::Bold)
            allBold = false;
    }
    const bool bold = first.length() == 1 || allBold;
    m_styling = true;
    // Runs on every keystroke: an edit block that changes nothing would still
    // tell every listener the text changed once more.
    if (!heading || !bold) {
        QTextCursor cursor(first);
        cursor.joinPreviousEditBlock();
        if (!heading) {
            QTextBlockFormat format = first.blockFormat();
            format.setHeadingLevel(kTitleLevel);
            format.setTopMargin(2);
            format.setBottomMargin(12);
            cursor.setBlockFormat(format);
        }
        if (!bold) {
            cursor.setPosition(first.position());
            cursor.setPosition(first.position() + first.length() - 1, QTextCursor::KeepAnchor);
            QTextCharFormat boldFormat;
            boldFormat.setFontWeight(QFont::Bold);
            cursor.mergeCharFormat(boldFormat);
        }
        cursor.endEditBlock();
    }
    // The title's size is the heading's look (18 pixels).
    m_edit->restyleLine(document->firstBlock());
    if (m_edit->textCursor().blockNumber() == 0) {
        QTextCharFormat typing = m_edit->currentCharFormat();
        if (typing.fontWeight() < QFont::Bold) {
            typing.setFontWeight(QFont::Bold);
            typing.setProperty(QTextFormat::FontPixelSize, 18);
            m_edit->setCurrentCharFormat(typing);
        }
    }
    m_styling = false;
}

void QuillEditorWithToolbar::applyBodyStyleReset()
{
    const QTextCursor cursor = m_edit->textCursor();
    if (cursor.hasSelection() || m_edit->document()->isEmpty() || cursor.blockNumber() == 0)
        return;
    const QTextBlock line = cursor.block();
    if (line.length() != 1)
        return;
    m_styling = true;
    if (line.blockFormat().headingLevel() > 0) {
        QTextCursor edit(line);
        edit.joinPreviousEditBlock();
        QTextBlockFormat format = line.blockFormat();
        format.setHeadingLevel(0);
        format.setTopMargin(0);
        format.setBottomMargin(0);
        edit.setBlockFormat(format);
        edit.setBlockCharFormat(QTextCharFormat());
        edit.endEditBlock();
    }
    QTextCharFormat typing = m_edit->currentCharFormat();
    if (typing.fontWeight() >= QFont::Bold || typing.hasProperty(QTextFormat::FontPixelSize)) {
        typing.setFontWeight(QFont::Normal);
        typing.clearProperty(QTextFormat::FontPixelSize);
        m_edit->setCurrentCharFormat(typing);
    }
    m_styling = false;
}

bool QuillEditorWithToolbar::showsTitlePlaceholder() const
{
    return m_options.titleMode && m_edit->document()->firstBlock().length() == 1;
}

bool QuillEditorWithToolbar::showsBodyPlaceholder() const
{
    if (!m_options.titleMode)
        return false;
    // Stops at the first visible character: this runs on every keystroke.
    for (QTextBlock block = m_edit->document()->firstBlock().next(); block.isValid();
         block = block.next()) {
        const QString text = block.text();
        for (const QChar c : text) {
            if (!c.isSpace())
                return false;
        }
    }
    return true;
}

QRect QuillEditorWithToolbar::bodyPlaceholderRect() const
{
    const QMargins padding; // the viewport already excludes the editor padding
    const int scroll = m_edit->verticalScrollBar()->value();
    const QWidget *viewport = m_edit->viewport();
    return QRect(padding.left(), padding.top() + 36 - scroll,
                 viewport->width() - padding.left() - padding.right(),
                 qMax(0, viewport->height() - 36 + scroll));
}

// -- Sizes ------------------------------------------------------------------------

void QuillEditorWithToolbar::updateMaximumHeight()
{
    if (m_options.readOnly || m_options.fillsHeight)
        return;
    const QWidget *top = window();
    int maximum = int(top->height() * kMaxHeightShare);
    if (m_options.editorHeight)
        maximum = qMin(maximum, *m_options.editorHeight);
    m_edit->setMaximumHeight(qMax(maximum, 24));
}

void QuillEditorWithToolbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateMaximumHeight();
    m_placeholders->setGeometry(m_edit->viewport()->rect());
}

void QuillEditorWithToolbar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateMaximumHeight();
    window()->installEventFilter(this);
    m_placeholders->setGeometry(m_edit->viewport()->rect());
}

bool QuillEditorWithToolbar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && event->type() == QEvent::Resize)
        updateMaximumHeight();
    if (watched == m_edit->viewport() && event->type() == QEvent::Resize)
        m_placeholders->setGeometry(m_edit->viewport()->rect());
    if (m_options.zoomable && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            setZoom(m_zoom * (wheel->angleDelta().y() > 0 ? 1.1 : 1 / 1.1));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QuillEditorWithToolbar::setZoom(qreal zoom)
{
    if (!m_options.zoomable)
        return;
    m_zoom = qBound(kMinZoom, zoom, kMaxZoom);
    QFont font = m_edit->font();
    font.setPixelSize(int(std::lround(theme().scaled(kBodyFontPixels) * m_zoom)));
    m_edit->setFont(font);
    m_edit->document()->setDefaultFont(font);
}

QuillPlaceholderStyle
QuillEditorWithToolbar::mergePlaceholderStyle(const QuillPlaceholderStyle &base,
                                              const QuillPlaceholderStyle &style)
{
    QuillPlaceholderStyle merged = base;
    if (style.size)
        merged.size = style.size;
    if (style.italic)
        merged.italic = style.italic;
    if (style.weight)
        merged.weight = style.weight;
    if (style.color)
        merged.color = style.color;
    return merged;
}

} // namespace tavrin

#include "moc_quill_editor_with_toolbar.cpp"
