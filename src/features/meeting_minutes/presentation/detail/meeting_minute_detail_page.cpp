/*
 * Stacks an app bar with the minutes title over the detail panel, without margins or gaps between
 * them; the panel gets the container and does the rest of the work by itself.
 */
#include "features/meeting_minutes/presentation/detail/meeting_minute_detail_page.h"

#include "features/meeting_minutes/presentation/detail/meeting_minute_detail_panel.h"
#include "l10n/app_localizations.h"
#include "shared/layout/common_app_bar.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

MeetingMinuteDetailPage::MeetingMinuteDetailPage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"meetingMinuteDetailPage"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    CommonAppBar::Options bar;
    bar.title = AppLocalizations::of(this).minutesTitle();
    auto *appBar = new CommonAppBar(bar, this);
    appBar->setObjectName(u"meetingMinuteDetailPageBar"_s);
    column->addWidget(appBar);
    m_panel = new MeetingMinuteDetailPanel(container, this);
    // The stretch gives the panel all the height the bar leaves.
    column->addWidget(m_panel, 1);
}

MeetingMinuteDetailPage::~MeetingMinuteDetailPage() = default;

} // namespace tavrin

#include "moc_meeting_minute_detail_page.cpp"
