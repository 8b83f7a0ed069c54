/*
 * Lays out a header row with an optional back button and the title, a column for added controls
 * below it, and empty space under both. The title's font and colour come from a theme binding, its
 * text from the nearest localization scope, so neither is set directly by the caller.
 */
#include "app/root/placeholder_page.h"

#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_svg.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

PlaceholderPage::PlaceholderPage(TitleOf title, bool withBack, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_controls(new QVBoxLayout)
{
    setObjectName(u"placeholderPage"_s);
    m_title->setObjectName(u"placeholderTitle"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(SpacingTokens::symmetric(theme().spacing.xxl, theme().spacing.xl));
    auto *header = new QHBoxLayout;
    if (withBack) {
        auto *back = new QToolButton(this);
        back->setObjectName(u"placeholderBack"_s);
        back->setAutoRaise(true);
        // Rendered for the device pixel ratio the page has at construction.
        back->setIcon(QIcon(CommonSvg::pixmap(u"assets/svgs/chevron_left_icon.svg"_s,
                                              QSize(theme().iconSize.md, theme().iconSize.md),
                                              devicePixelRatioF(), std::nullopt)));
        back->setToolButtonStyle(Qt::ToolButtonIconOnly);
        connect(back, &QToolButton::clicked, this, [this] {
            // The navigator is looked up on the click, not at construction, when the page may not
            // be inside one yet; without one the click does nothing.
            if (Navigator *navigator = Navigator::of(this))
                navigator->popRoute(navigator->routeOf(this));
        });
        header->addWidget(back);
    }
    header->addWidget(m_title, 1);
    layout->addLayout(header);
    m_controls->setContentsMargins(0, theme().spacing.lg, 0, 0);
    layout->addLayout(m_controls);
    // The stretch takes the spare height and so keeps the title and controls at the top.
    layout->addStretch(1);

    themeController().bind(this, [this](const AppTheme &t) {
        m_title->setFont(t.font(t.text.titleLarge));
        QPalette palette = m_title->palette();
        palette.setColor(QPalette::WindowText, t.colors.primaryText);
        m_title->setPalette(palette);
        update();
    });
    // The scope is searched once, from the parent given at construction. Without one the title is
    // set a single time, in English.
    if (LocalizationScope *scope = LocalizationScope::of(this)) {
        scope->bind(this, [this, title = std::move(title)](const AppLocalizations &l10n) {
            m_title->setText(title(l10n));
        });
    } else {
        m_title->setText(title(AppLocalizations::forLanguageCode(u"en")));
    }
}

PlaceholderPage::~PlaceholderPage() = default;

QString PlaceholderPage::title() const
{
    return m_title->text();
}

void PlaceholderPage::addControl(QWidget *control)
{
    control->setParent(this);
    m_controls->addWidget(control, 0, Qt::AlignLeft);
}

void PlaceholderPage::setHeadingVisible(bool visible)
{
    m_title->setVisible(visible);
}

bool PlaceholderPage::isHeadingVisible() const
{
    // isVisible() would also be false while the page itself is not shown; isHidden() reflects the
    // title's own setting.
    return !m_title->isHidden();
}

void PlaceholderPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const AppTheme &t = theme();
    const QColor low = t.scheme.surfaceContainerLow;
    painter.fillRect(rect(), low.isValid() ? low : t.scheme.surface);
}

} // namespace tavrin

#include "moc_placeholder_page.cpp"
