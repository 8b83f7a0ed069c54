/*
 * Builds the floating account menu and shows it over an anchor widget. The card's rows are buttons
 * that paint themselves, created once in the constructor from the options, while their colours are
 * read from the theme at each paint. A click only emits a signal, either `chosen` with a
 * CompanyMenuChoice or `companySettingsChosen`; the card itself switches or opens nothing.
 * presentMenuCard places the card in the overlay host, takes it out again when one of these
 * signals arrives, and then runs the caller's callback.
 */
#include "app/company_menu/company_menu_card.h"

#include "app/company_menu/menu_pill.h"
#include "app/root/shell_metrics.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_divider.h"
#include "shared/controls/common_svg.h"
#include "shared/decoration/dotted_border_painter.h"
#include "shared/overlay/overlay_host.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QAbstractButton>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kMenuRowMinHeight = 48;
constexpr int kMenuCardPadding = 10;

// Text colour of the user row: the scheme's own foreground in dark mode, the secondary blue
// otherwise.
QColor activeColor(const AppTheme &t)
{
    return t.isDark() ? t.scheme.onSurface : AppColors::secondaryBlue();
}

/// One painted row of the card: an optional tint, a leading glyph, the label
/// and an optional chevron.
class MenuRow final : public QAbstractButton {
public:
    using Leading = std::function<void(QPainter &, const QRectF &)>;
    // What sets one row apart from another. The colours are functions and not values, so a row
    // painted after a theme change gets the new theme's colours.
    struct Look {
        Leading leading;
        int leadingSize = theme().iconSize.md;
        // A set tint is permanent and replaces the hover highlight; left null, the row is tinted
        // only under the mouse.
        ThemeColorFn tint = nullptr;
        // Null means the theme's primary text colour.
        ThemeColorFn textColor = nullptr;
        bool bold = false;
        bool chevron = true;
    };

    MenuRow(QString objectName, Look look, QWidget *parent)
        : QAbstractButton(parent)
        , m_look(std::move(look))
    {
        setObjectName(objectName);
        setMinimumHeight(kMenuRowMinHeight);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The label's length does not enter the hint: the row stretches to the card's width and a long
    // label is elided in paintEvent.
    QSize sizeHint() const override { return {200, kMenuRowMinHeight}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        std::optional<QColor> tint;
        // The row's own tint wins, so a tinted row looks the same with and without the mouse over
        // it.
        if (m_look.tint)
            tint = m_look.tint(t);
        else if (underMouse())
            tint = t.colors.mutedSurface;
        if (tint) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), t.radius.md, t.radius.md);
            painter.fillPath(path, *tint);
        }
        const qreal size = m_look.leadingSize;
        // The glyph is centred vertically: a size of 32 in a row 48 high starts at y 8 and spans x
        // 12 to 44, which puts the label at x 54.
        const QRectF glyph(12, (height() - size) / 2.0, size, size);
        if (m_look.leading)
            m_look.leading(painter, glyph);
        // Room kept free on the right: 28 px for the chevron with its margins, or a plain 12 px
        // margin.
        const qreal chevronSpace = m_look.chevron ? 28 : 12;
        const QFont font =
            t.font(t.text.bodyMedium.withWeight(m_look.bold ? QFont::Bold : QFont::Normal));
        painter.setFont(font);
        painter.setPen(m_look.textColor ? m_look.textColor(t) : t.colors.primaryText);
        // In a row 340 wide with a glyph ending at 44 and a chevron, the label gets 340 - 44 - 10
        // - 28 = 258 px. The max stops the width from going negative in a very narrow row.
        const QRectF textBox(glyph.right() + 10, 0,
                             std::max<qreal>(0, width() - glyph.right() - 10 - chevronSpace),
                             height());
        painter.drawText(
            textBox, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetrics(font).elidedText(text(), Qt::ElideRight, int(textBox.width())));
        if (m_look.chevron) {
            // The chevron spans width - 24 to width - 8, so 4 px stay between it and the end of
            // the label's box.
            CommonSvg::paint(painter, QRectF(width() - 24, (height() - 16) / 2.0, 16, 16),
                             u"assets/svgs/chevron_right_icon.svg"_s, shellMutedColor(t));
        }
    }
    void enterEvent(QEnterEvent *event) override
    {
        // The hover tint depends on underMouse(), so entering and leaving must each ask for a
        // repaint. update() only schedules it, and the paint then sees the new state.
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        update();
        QAbstractButton::leaveEvent(event);
    }

private:
    Look m_look;
};

/// The full-width button with a dashed outline that creates a company.
class CreateCompanyDashedButton final : public QAbstractButton {
public:
    explicit CreateCompanyDashedButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(u"createCompanyButton"_s);
        setMinimumHeight(44);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {200, 44}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        DottedBorderPainter{t.colors.primaryText, 1.2, 6, 4, theme().radius.lg}.paint(painter, box);
        const QFont font = t.font(t.text.labelLarge);
        const qreal textWidth = QFontMetrics(font).horizontalAdvance(text());
        // Icon, gap and label are centred as one group. With a 20 px icon and a 100 px label the
        // total is 128, which starts at x 86 in a button 300 wide.
        const qreal total = theme().iconSize.md + 8 + textWidth;
        // A label too long to be centred starts 8 px from the left edge, so the icon stays inside
        // the button.
        const qreal left = std::max<qreal>(8, (width() - total) / 2);
        CommonSvg::paint(painter,
                         QRectF(left, (height() - theme().iconSize.md) / 2.0, theme().iconSize.md,
                                theme().iconSize.md),
                         u"assets/svgs/nav/loft_building_icon.svg"_s, t.colors.primaryText);
        painter.setFont(font);
        painter.setPen(t.colors.primaryText);
        painter.drawText(QRectF(left + theme().iconSize.md + 8, 0,
                                width() - left - theme().iconSize.md - 8, height()),
                         Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

/// The framed block that holds the company rows.
class CompanyBlock final : public QWidget {
public:
    explicit CompanyBlock(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"companyBlock"_s);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme().colors.border, 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset puts the 1 px pen on whole pixels and keeps the frame's outer edge
        // inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme().radius.lg,
                                theme().radius.lg);
    }
};

// The row that opens the profile. The avatar's letter is taken from the name here, once, so a
// later rename does not reach a card that is already open. Only the external form asks for the
// tinted look.
MenuRow *userRow(const QString &userName, bool tinted, QWidget *parent)
{
    MenuRow::Look look;
    look.leadingSize = 32;
    look.leading = [letter = firstGrapheme(userName)](QPainter &painter, const QRectF &box) {
        const AppTheme &t = theme();
        paintLetterAvatar(painter, box, letter, t.colors.mutedSurface, t.colors.primaryText);
    };
    look.textColor = [](const AppTheme &t) { return activeColor(t); };
    if (tinted) {
        look.tint = [](const AppTheme &t) {
            if (t.isDark()) {
                const QColor high = t.scheme.surfaceContainerHigh;
                // A scheme may leave this colour unset; the plain surface colour then stands in
                // for an invalid one.
                return high.isValid() ? high : t.scheme.surface;
            }
            QColor tint = AppColors::paleBrandTint();
            tint.setAlphaF(0.4F);
            return tint;
        };
    }
    auto *row = new MenuRow(u"menuUserRow"_s, std::move(look), parent);
    row->setText(userName);
    return row;
}

// A row with the default look: theme-sized icon, hover tint and chevron. The caller sets the text.
MenuRow *iconRow(const QString &objectName, const QString &icon, QWidget *parent)
{
    MenuRow::Look look;
    look.leading = [icon](QPainter &painter, const QRectF &box) {
        CommonSvg::paint(painter, box, icon, theme().colors.primaryText);
    };
    return new MenuRow(objectName, std::move(look), parent);
}

// One company to switch to. The current one is bold and permanently tinted, the others are muted
// and tinted on hover; none has a chevron, as choosing one opens no further page.
MenuRow *companyRow(const Company &company, bool current, QWidget *parent)
{
    const QString name = company.name.value_or(QString());
    const bool hasLogo = company.profile && !company.profile->isEmpty();
    MenuRow::Look look;
    // The glyph's size moves the label too: it starts at x 62 beside a logo's 40 px avatar and at
    // x 50 beside a 28 px one.
    look.leadingSize = hasLogo ? 40 : 28;
    look.bold = current;
    look.chevron = false;
    if (current)
        look.textColor = [](const AppTheme &t) { return t.colors.primaryText; };
    else
        look.textColor = [](const AppTheme &t) { return shellMutedColor(t); };
    if (current) {
        look.tint = [](const AppTheme &t) {
            if (!t.isDark())
                return AppColors::paleBrandTint();
            QColor tint = AppColors::brandLight();
            tint.setAlphaF(0.12F);
            return tint;
        };
    }
    // Logos come through the file cache, which this view does not reach: the
    // name's first character stands in, as it does while a logo loads.
    const QString letter = name.isEmpty() ? u"-"_s : name.left(1);
    look.leading = [letter, current, hasLogo](QPainter &painter, const QRectF &box) {
        const AppTheme &t = theme();
        // Three glyphs are possible: a letter avatar for a company with a logo, the same with a
        // ring for the current company without one, and an arrow icon on a disc for the rest.
        if (hasLogo || current) {
            paintLetterAvatar(painter, box, letter, t.colors.mutedSurface, t.colors.primaryText);
            if (current && !hasLogo) {
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(QPen(t.colors.primaryText, 1.5));
                painter.setBrush(Qt::NoBrush);
                // The inset is half of the 1.5 px pen, so the ring's outer edge meets the avatar's
                // edge.
                painter.drawEllipse(box.adjusted(0.75, 0.75, -0.75, -0.75));
                painter.restore();
            }
            return;
        }
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(t.colors.mutedSurface);
        painter.drawEllipse(box);
        painter.restore();
        // Only companies without a logo get here, so the box is 28 px and the icon inside it 16
        // px.
        CommonSvg::paint(painter, box.adjusted(6, 6, -6, -6), u"assets/svgs/arrow_loop_icon.svg"_s,
                         shellMutedColor(t));
    };
    auto *row =
        new MenuRow(u"companyRow_"_s + company.id.value_or(QString()), std::move(look), parent);
    row->setText(name);
    return row;
}

} // namespace

// Adds the rows from top to bottom in the order shown. The external form is complete after the
// sign-out row and returns early. Texts are read once, so an open card keeps the language it was
// built with.
CompanyMenuCard::CompanyMenuCard(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(m_options.form == Form::company ? u"companyMenuCard"_s
                                                  : u"externalConversationMenuCard"_s);
    // The width is settled before anything is measured, because presentMenuCard takes the card's
    // height from its size hint.
    setFixedWidth(m_options.width);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    QColor shadowColor =
        theme().scheme.shadow.isValid() ? theme().scheme.shadow : AppColors::black();
    shadowColor.setAlphaF(0.25F);
    shadow->setColor(shadowColor);
    // The widget takes ownership of the effect. The shadow follows what the card paints, rounded
    // corners included.
    setGraphicsEffect(shadow);

    const AppLocalizations &l10n = AppLocalizations::of(parent ? static_cast<QObject *>(parent)
                                                               : static_cast<QObject *>(this));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(SpacingTokens::all(kMenuCardPadding));
    layout->setSpacing(theme().spacing.xs);

    // Both forms use this button: the external one puts it at the top, the company one at the
    // bottom or not at all.
    auto *create = new CreateCompanyDashedButton(this);
    create->setText(l10n.shellCreateNewCompany());
    connect(create, &QAbstractButton::clicked, this, [this] {
        emit chosen(CompanyMenuChoice{CompanyMenuChoice::Kind::createCompany, std::nullopt});
    });

    if (m_options.form == Form::external) {
        layout->addWidget(create);
        layout->addWidget(new CommonDivider(theme().dividerColor, this));
        MenuRow *user = userRow(m_options.userName, true, this);
        connect(user, &QAbstractButton::clicked, this, [this] {
            emit chosen(CompanyMenuChoice{CompanyMenuChoice::Kind::profile, std::nullopt});
        });
        layout->addWidget(user);
        addSignOutRow(*layout, l10n);
        return;
    }

    if (!m_options.companies.isEmpty()) {
        auto *block = new CompanyBlock(this);
        auto *rows = new QVBoxLayout(block);
        rows->setContentsMargins(SpacingTokens::all(theme().spacing.xs));
        rows->setSpacing(theme().spacing.xxs);
        for (const Company &company : m_options.companies) {
            // Both ids must be present. Comparing the optionals directly would mark a company
            // without an id as current whenever no company is selected.
            const bool current = m_options.selectedCompanyId && company.id &&
                                 *company.id == *m_options.selectedCompanyId;
            MenuRow *row = companyRow(company, current, block);
            // The company is captured by value, as the loop's reference is gone by the time of a
            // click. The signal carries the whole record and not just the id.
            connect(row, &QAbstractButton::clicked, this, [this, company] {
                emit chosen(CompanyMenuChoice{CompanyMenuChoice::Kind::company, company});
            });
            rows->addWidget(row);
        }
        layout->addWidget(block);
    }
    addAreaRows(*layout, MenuPlacement::everyMember, l10n);
    if (m_options.showCompanySettings) {
        MenuRow *settings =
            iconRow(u"companySettingsRow"_s, u"assets/svgs/nav/loft_building_icon.svg"_s, this);
        settings->setText(l10n.shellCompanySettings());
        connect(settings, &QAbstractButton::clicked, this,
                [this] { emit companySettingsChosen(); });
        layout->addWidget(settings);
        // Area rows with this placement depend on the same permission as Company Settings: without
        // that row they are left out too.
        addAreaRows(*layout, MenuPlacement::companySettings, l10n);
        layout->addWidget(new CommonDivider(std::nullopt, this));
    }
    MenuRow *user = userRow(m_options.userName, false, this);
    connect(user, &QAbstractButton::clicked, this, [this] {
        emit chosen(CompanyMenuChoice{CompanyMenuChoice::Kind::profile, std::nullopt});
    });
    layout->addWidget(user);
    layout->addWidget(new CommonDivider(std::nullopt, this));
    MenuRow *profileSetting =
        iconRow(u"profileSettingRow"_s, u"assets/svgs/profile_setting_icon.svg"_s, this);
    profileSetting->setText(l10n.shellProfileSetting());
    connect(profileSetting, &QAbstractButton::clicked, this, [this] {
        emit chosen(CompanyMenuChoice{CompanyMenuChoice::Kind::personalSetting, std::nullopt});
    });
    layout->addWidget(profileSetting);
    addSignOutRow(*layout, l10n);
    if (m_options.showCreateCompany)
        layout->addWidget(create);
    else
        create->hide();
}

// Adds the pages of one placement in the order of the options and skips the others, so a page
// appears only where its placement is asked for. The page's id names the row and also travels in
// the choice, which lets the receiver find the page again.
void CompanyMenuCard::addAreaRows(QVBoxLayout &layout, MenuPlacement placement,
                                  const AppLocalizations &l10n)
{
    for (const CompanyMenuPage &page : m_options.pages) {
        if (page.placement != placement)
            continue;
        MenuRow *row = iconRow(page.id, page.iconSvg, this);
        row->setText(page.title(l10n));
        connect(row, &QAbstractButton::clicked, this, [this, id = page.id] {
            emit chosen(CompanyMenuChoice{CompanyMenuChoice::Kind::areaPage, std::nullopt, id});
        });
        layout.addWidget(row);
    }
}

// Shared by both forms, so the sign-out row looks and reports the same in each.
void CompanyMenuCard::addSignOutRow(QVBoxLayout &layout, const AppLocalizations &l10n)
{
    // Signing out lives here until the profile screens give it a place of its own.
    MenuRow *signOut = iconRow(u"signOutRow"_s, u"assets/svgs/logout_icon.svg"_s, this);
    signOut->setText(l10n.authLogoutAction());
    connect(signOut, &QAbstractButton::clicked, this, [this] {
        emit chosen(CompanyMenuChoice{CompanyMenuChoice::Kind::signOut, std::nullopt});
    });
    layout.addWidget(signOut);
}

CompanyMenuCard::~CompanyMenuCard() = default;

// The card paints its own rounded surface and leaves the corners unpainted, so what lies behind
// shows through there.
void CompanyMenuCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), theme().radius.xl, theme().radius.xl);
    painter.fillPath(path, theme().scheme.surface);
}

} // namespace tavrin

namespace tavrin {

// Takes over the card in every case: it is deleted when it cannot be shown, so a caller must not
// touch it after false. `place` receives the anchor's box in host coordinates, the host's width
// and the card's height, and returns the card's rectangle.
bool presentMenuCard(QWidget *anchor, CompanyMenuCard *card,
                     std::function<QRect(const QRect &, int, int)> place,
                     std::function<void(const CompanyMenuChoice &)> onChosen,
                     std::function<void()> onCompanySettings)
{
    OverlayHost *overlay = anchor ? OverlayHost::of(anchor) : nullptr;
    // An anchor that is hidden or has no width gives no position to hang the card on.
    if (!overlay || !anchor->isVisible() || anchor->width() <= 0) {
        delete card;
        return false;
    }
    QWidget *host = overlay->hostWidget();
    // mapTo needs the host to be an ancestor of the anchor. The box is measured once, here, so it
    // does not follow an anchor that moves while the card is open.
    const QRect anchorBox(anchor->mapTo(host, QPoint(0, 0)), anchor->size());
    card->adjustSize();
    const int cardHeight = card->sizeHint().height();
    // Guarded pointers, because the anchor, the card or the overlay may be destroyed while the
    // menu is open.
    QPointer<QWidget> alive(anchor);
    QPointer<CompanyMenuCard> shown(card);
    // Does nothing once the overlay or the card is gone, so a second call does no harm.
    const auto close = [overlay = QPointer<OverlayHost>(overlay), shown] {
        if (overlay && shown)
            overlay->remove(shown);
    };
    QObject::connect(card, &CompanyMenuCard::chosen, anchor,
                     [close, alive, onChosen = std::move(onChosen)](const CompanyMenuChoice &c) {
                         // The card goes first, so that whatever the callback opens does not
                         // compete with a menu still on screen.
                         close();
                         // The connection ends with the anchor, its context object; this check
                         // covers an anchor destroyed while the card was being closed.
                         if (alive && onChosen)
                             onChosen(c);
                     });
    QObject::connect(card, &CompanyMenuCard::companySettingsChosen, anchor,
                     [close, alive, onCompanySettings = std::move(onCompanySettings)] {
                         close();
                         if (alive && onCompanySettings)
                             onCompanySettings();
                     });
    overlay->addFloating(
        card, OverlayLayer::Popover,
        [anchorBox, cardHeight, place = std::move(place)](QSize hostSize) {
            return place(anchorBox, hostSize.width(), cardHeight);
        },
        close);
    card->show();
    card->raise();
    return true;
}

} // namespace tavrin

#include "moc_company_menu_card.cpp"
