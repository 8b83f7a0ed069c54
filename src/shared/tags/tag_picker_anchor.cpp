/*
 * Shows a trigger and opens a tag picker from it in one of two forms. The trigger is given a
 * callback to open(), which checks the window size on each call: on a desktop size it toggles the
 * dropdown, whose menu builder calls makePanel(), and otherwise it builds the panel itself and
 * shows it in a modal sheet. Either way the panel starts from the ids held in m_options at that
 * moment.
 */
#include "shared/tags/tag_picker_anchor.h"

#include "core/async/detached_task.h"
#include "shared/layout/screen_size_util.h"
#include "shared/menus/anchored_dropdown.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr qreal kTagSheetHeightPercent = 55;

} // namespace

TagPickerAnchor::TagPickerAnchor(ProviderContainer &container, Options options, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_options(std::move(options))
    , m_dropdown(nullptr)
{
    setObjectName(u"tagPickerAnchor"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    AnchoredDropdown::Options dropdown;
    dropdown.width = AnchoredDropdownWidth::fixedWidth(280);
    dropdown.offset = QPoint(0, 4);
    dropdown.autoFlip = false;
    dropdown.trigger = [this](AnchoredDropdown &) {
        // Without a trigger builder an empty widget stands in, and open() can still be called from
        // code.
        return m_options.trigger ? m_options.trigger([this] { open(); }) : new QWidget;
    };
    dropdown.menu = [this](std::function<void()>) { return makePanel(TagPickerPanel::Form::Menu); };
    m_dropdown = new AnchoredDropdown(std::move(dropdown), this);
    column->addWidget(m_dropdown);
}

TagPickerAnchor::~TagPickerAnchor() = default;

bool TagPickerAnchor::isMenuOpen() const
{
    return m_dropdown->isOpen();
}

TagPickerPanel *TagPickerAnchor::makePanel(TagPickerPanel::Form form)
{
    TagPickerPanel::Options panel;
    panel.vocabulary = m_options.vocabulary;
    panel.selectedIds = m_options.selectedIds;
    panel.onChanged = m_options.onChanged;
    panel.form = form;
    // The sheet's close icon pops the sheet (the top route).
    panel.onClose = [this] {
        // m_panel becomes null when the panel is destroyed, so a late close does nothing.
        if (Navigator *navigator = m_panel ? Navigator::of(m_panel) : nullptr)
            navigator->pop();
    };
    auto *view = new TagPickerPanel(m_container, std::move(panel));
    m_panel = view;
    return view;
}

void TagPickerAnchor::open()
{
    if (ScreenSizeUtil::isDesktopSize(this)) {
        m_dropdown->toggle();
        return;
    }
    TagPickerPanel *sheet = makePanel(TagPickerPanel::Form::Sheet);
    sheet->setFixedHeight(qRound(heightPercent(this, kTagSheetHeightPercent)));
    auto route = AppSideSheet::modal(sheet, this, theme().scheme.surface, std::nullopt, true);
    // The route's result is ignored, because each change has already been reported through
    // onChanged.
    startDetached(std::move(route), this, [](const std::optional<QVariant> &) {});
}

} // namespace tavrin

#include "moc_tag_picker_anchor.cpp"
