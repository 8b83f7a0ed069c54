#include "app/member_role_wiring.h"

#include "features/member/presentation/member_view_parts.h"
#include "features/roles/presentation/position_typeahead.h"
#include "features/roles/presentation/role_form_page.h"
#include "shared/navigation/page_pusher.h"

#include <QPointer>

namespace tavrin {

namespace {

QWidget *memberPositionPicker(ProviderContainer &container, MemberPositionPickerOptions options,
                              QWidget *parent)
{
    auto holder = std::make_shared<QPointer<PositionTypeahead>>();
    PositionTypeahead::Options picker;
    picker.initialText = options.initialText;
    picker.showLabel = options.showLabel;
    picker.height = options.height;
    picker.onSelected = [holder, onSelected = options.onSelected](const QString &id) {
        const QString name =
            *holder && (*holder)->selectedName() ? *(*holder)->selectedName() : QString();
        if (onSelected)
            onSelected(id, name);
    };
    picker.onCleared = options.onCleared;
    auto *shown = new PositionTypeahead(container, std::move(picker), parent);
    *holder = shown;
    return shown;
}

QCoro::Task<> openMemberRoleForm(ProviderContainer &container, QWidget *context)
{
    auto pushed = pushTo(context, new RoleFormPage(container, std::nullopt, true));
    co_await std::move(pushed);
}

} // namespace

std::vector<Override> memberRoleWiringOverrides()
{
    return {
        memberPositionPickerProvider.overrideWithValue(
            MemberPositionPickerBuilder(&memberPositionPicker)),
        memberRoleFormOpenerProvider.overrideWithValue(MemberRoleFormOpener(&openMemberRoleForm))};
}

} // namespace tavrin
