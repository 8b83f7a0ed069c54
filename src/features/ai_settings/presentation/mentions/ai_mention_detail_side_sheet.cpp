/*
 * Shows one keyword read-only in a sheet, with an edit button behind a permission gate. show()
 * builds the sheet and hands it to the shared sheet helper. The constructor lays the widgets out
 * with empty headings, and render(), run through the view binding, fills in the texts. edit()
 * closes this sheet and opens the form on a copy, so the keyword held here stays as it was given.
 */
#include "features/ai_settings/presentation/mentions/ai_mention_detail_side_sheet.h"

#include "core/state/provider_container.h"
#include "features/ai_settings/presentation/mentions/ai_mention_metrics.h"
#include "features/ai_settings/presentation/mentions/ai_mention_view_parts.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/elided_label.h"
#include "shared/navigation/navigator.h"
#include "shared/permissions/permission_gate.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The keyword's name in a framed row behind the text icon.
class MentionNameFrame final : public QWidget {
public:
    MentionNameFrame(const QString &name, QWidget *parent)
        : QWidget(parent)
    {
        const AppTheme &t = theme();
        const AiMentionMetrics m = aiMentionMetrics(t);
        setObjectName(u"aiMentionDetailName"_s);
        // The minimum grows with the text scale so that larger text still fits: at a factor of
        // 1.5, 44 becomes 66.
        setMinimumHeight(qRound(m.fieldHeight * t.textScaleFactor));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(t.spacing.md, 0, t.spacing.md, 0);
        row->setSpacing(t.spacing.sm);
        auto *icon = new CommonSvg(u"assets/svgs/text_icon.svg"_s, QSize(m.rowIcon, m.rowIcon),
                                   t.brandAccent(), this);
        row->addWidget(icon);
        auto *shown = new ElidedLabel(name, this);
        bindLabelStyle(shown, t.text.bodyMedium.withWeight(QFont::Medium),
                       [](const AppTheme &theme) { return theme.colors.primaryText; });
        // The label may cut a long name short, so the tooltip carries it whole.
        shown->setToolTip(name);
        row->addWidget(shown, 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        ai_mention_view::paintFrame(this, theme().colors.tintedSurface);
    }
};

} // namespace

AiMentionDetailSideSheet::AiMentionDetailSideSheet(ProviderContainer &container, AiMention keyword,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_keyword(std::move(keyword))
{
    setObjectName(u"aiMentionDetailSheet"_s);
    const AppTheme &t = theme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(t.spacing.lg, t.spacing.lg, t.spacing.lg, t.spacing.lg);
    column->setSpacing(t.spacing.md);
    // titleRow() writes the heading it creates into m_title, which render() fills later.
    column->addWidget(ai_mention_view::titleRow(&m_title, this));
    column->addWidget(new MentionNameFrame(m_keyword.name, this));
    m_wordsLabel = ai_mention_view::label(QString(), t.text.titleSmall, this);
    column->addWidget(m_wordsLabel);
    // The empty handler makes plain chips: no hand cursor, no focus, no click connected.
    column->addWidget(ai_mention_view::chipFlow(m_keyword.relatedWords, {}, this));
    column->addStretch(1);
    CommonButton::Options edit;
    edit.label = AppLocalizations::of(parent).aiMentionEdit();
    // The method needs `this->` here because the local options variable has the same name and
    // hides it.
    m_edit = new CommonButton(edit, syncAction([this] { this->edit(); }), this);
    m_edit->setObjectName(u"aiMentionDetailEdit"_s);
    column->addWidget(new PermissionGate(m_container, u"edit_ai_mention"_s, m_edit, nullptr, this));
    // Bound last, because render() uses m_title, m_wordsLabel and m_edit without checking them.
    m_binding = bindView(this, [this] { render(); });
}

AiMentionDetailSideSheet::~AiMentionDetailSideSheet() = default;

void AiMentionDetailSideSheet::render()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_title->setText(l10n.aiMentionDetailsTitle());
    m_wordsLabel->setText(l10n.aiMentionKeywords());
    m_edit->setLabel(l10n.aiMentionEdit());
    // The background is painted from the theme in paintEvent(), so a new theme needs a repaint as
    // well as new texts.
    update();
}

void AiMentionDetailSideSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), theme().scheme.surface);
}

void AiMentionDetailSideSheet::edit()
{
    // The form opens over the page once this sheet has gone; closing may end
    // this sheet, so what the form needs is taken first.
    ProviderContainer *container = &m_container;
    AiMention keyword = m_keyword;
    // The form is anchored to the navigator, not to this sheet, which may be gone after the pop.
    // The guarded pointer turns null if the navigator goes too, or if there was none, and then no
    // form opens.
    QPointer<QWidget> anchor(Navigator::of(this));
    if (Navigator *navigator = Navigator::of(this))
        navigator->popRoute(navigator->routeOf(this));
    if (anchor)
        ai_mention_view::openMentionForm(*container, anchor, std::move(keyword));
}

void AiMentionDetailSideSheet::show(ProviderContainer &container, QWidget *context,
                                    AiMention keyword)
{
    if (!context)
        return;
    // The context is the parent during construction because the constructor looks up its texts
    // through it. The sheet is then detached and passed on without an owner.
    auto *sheet = new AiMentionDetailSideSheet(container, std::move(keyword), context);
    sheet->setParent(nullptr);
    ai_mention_view::showMentionSheet(sheet, context);
}

} // namespace tavrin

#include "moc_ai_mention_detail_side_sheet.cpp"
