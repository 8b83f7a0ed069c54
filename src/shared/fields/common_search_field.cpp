/*
 * Puts a CommonTextField together with a trailing icon slot and routes its edits to the caller's
 * callbacks. Each text change first refreshes the icon, then reaches onChanged either at once or
 * through a timer that restarts with every change. Submitting goes straight to onSubmitted. The
 * slot is a plain search icon until there is both text and an onClear callback, when it turns into
 * a button.
 */
#include "shared/fields/common_search_field.h"

#include "core/time/clock.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/kit_texts.h"
#include "shared/fields/common_text_field.h"
#include "shared/fields/field_metrics.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The two icons may differ in size; a slot of constant size keeps the text area from shifting when
// they swap.
constexpr int kSearchIconSlot = 24;

// The trailing slot: one icon centred in 24 × 24; a tap target while it is the
// clear icon.
class SearchSuffixSlot final : public QWidget {
public:
    // Adding the icon to the layout makes it a child of this slot, which updateSuffix() relies on
    // to find the slot again.
    SearchSuffixSlot(CommonSvg *icon, std::function<void()> onTap)
        : m_onTap(std::move(onTap))
    {
        setObjectName(u"searchSuffix"_s);
        setFixedSize(kSearchIconSlot, kSearchIconSlot);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(QMargins());
        layout->addWidget(icon, 0, Qt::AlignCenter);
    }
    // The I-beam lets the inactive slot feel like part of the text input.
    void setTappable(bool tappable)
    {
        m_tappable = tappable;
        setCursor(tappable ? Qt::PointingHandCursor : Qt::IBeamCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (m_tappable && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
    bool m_tappable = false;
};

} // namespace

CommonSearchField::CommonSearchField(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_icon(new CommonSvg(u"assets/svgs/search.svg"_s,
                           QSize(theme().iconSize.md, theme().iconSize.md)))
{
    setObjectName(u"commonSearchField"_s);
    m_icon->setAdaptiveColor(true);
    // A tap runs the callback and nothing else: emptying the text is left to the caller, through
    // setText().
    auto *slot = new SearchSuffixSlot(m_icon, [this] {
        if (m_options.onClear)
            m_options.onClear();
    });
    CommonTextField::Options fo;
    fo.fixedHeight = m_options.height;
    fo.width = m_options.width;
    fo.hintSize = 12;
    // Without a hint of the caller's, the catalogue's: the window's language
    // is bound below, once the field has its parent chain.
    fo.hintText =
        m_options.hintText.value_or(AppLocalizations::forLanguageCode(u"en").uiKitSearchHint());
    fo.hintColor = theme().isDark() ? theme().scheme.onSurfaceVariant : AppColors::lightHint();
    fo.borderColor = theme().colors.fieldBorder;
    fo.focusedBorderColor = AppColors::paleFieldBorder();
    fo.autofocus = m_options.autofocus;
    fo.suffix = slot;
    m_field = new CommonTextField(std::move(fo), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->addWidget(m_field);
    // Connected after the field is built, so its initial state is not reported; the updateSuffix()
    // call at the end sets the first icon instead.
    connect(m_field, &CommonTextField::textChanged, this, &CommonSearchField::onTextChanged);
    connect(m_field, &CommonTextField::submitted, this, [this](const QString &t) {
        if (m_options.onSubmitted)
            m_options.onSubmitted(t);
    });
    // Bound only without a hint of the caller's, which a language update would otherwise
    // overwrite.
    if (!m_options.hintText) {
        bindKitTexts(this, [this](const AppLocalizations &l10n) {
            m_field->setHintText(l10n.uiKitSearchHint());
        });
    }
    updateSuffix();
}

CommonSearchField::~CommonSearchField() = default;

QString CommonSearchField::text() const
{
    return m_field->text();
}

// Takes the same path as typing: a changed text updates the icon and reaches onChanged, after the
// debounce if there is one.
void CommonSearchField::setText(const QString &text)
{
    m_field->setText(text);
}

bool CommonSearchField::showsClearIcon() const
{
    return m_options.onClear && !m_field->text().isEmpty();
}

void CommonSearchField::updateSuffix()
{
    const bool clear = showsClearIcon();
    m_icon->setPath(clear ? u"assets/svgs/refresh_icon.svg"_s : u"assets/svgs/search.svg"_s);
    m_icon->setFixedSize(clear ? fieldMetrics().searchClearIcon
                               : QSize(theme().iconSize.md, theme().iconSize.md));
    // The cast holds because the icon's parent is the SearchSuffixSlot built in the constructor;
    // moving the icon into another widget would break it.
    static_cast<SearchSuffixSlot *>(m_icon->parentWidget())->setTappable(clear);
}

void CommonSearchField::onTextChanged(const QString &text)
{
    // The icon follows the text at once, even while the callback waits. With a 300 ms debounce,
    // "a" at 0 ms and "ab" at 100 ms give one call, with "ab", at 400 ms. Submitting does not
    // cancel a waiting call.
    updateSuffix();
    if (!m_options.debounce) {
        if (m_options.onChanged)
            m_options.onChanged(text);
        return;
    }
    // Replacing the handle cancels the pending call: only the last change is
    // forwarded, one debounce after it. The handle dies with the field.
    m_debounce = kitClock().startTimer(*m_options.debounce, [this, text] {
        if (m_options.onChanged)
            m_options.onChanged(text);
    });
}

} // namespace tavrin

#include "moc_common_search_field.cpp"
