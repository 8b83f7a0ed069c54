#include "app/area_wiring.h"

#include "app/ai_assistant_wiring.h"
#include "app/ai_behaviour_wiring.h"
#include "app/ai_mention_admin_wiring.h"
#include "app/ai_provider_wiring.h"
#include "app/assistant_wiring.h"
#include "app/attachment_view_wiring.h"
#include "app/auth_wiring.h"
#include "app/calendar_wiring.h"
#include "app/chat_header_wiring.h"
#include "app/chat_home_wiring.h"
#include "app/chat_wiring.h"
#include "app/collections_wiring.h"
#include "app/company_wiring.h"
#include "app/keyword_wiring.h"
#include "app/meeting_minute_wiring.h"
#include "app/member_wiring.h"
#include "app/memories_wiring.h"
#include "app/navigation_wiring.h"
#include "app/notes_wiring.h"
#include "app/notification_wiring.h"
#include "app/organization_chart_wiring.h"
#include "app/profile_settings_wiring.h"
#include "app/roles_wiring.h"
#include "app/root/area_registry.h"

namespace tavrin {

std::shared_ptr<const AreaRegistry> buildAreaRegistry()
{
    auto rows = std::make_shared<AreaRegistry>();
    // Areas add their rows in this order, which is the order the tabs are
    // listed, the entry gates are passed (signing in before the first
    // company), their routers start (permissions and the profile first, as
    // later routers read what they set) and their cleaners run.
    addNavigationRows(*rows);
    addAuthRows(*rows);
    addRolesRows(*rows);
    addProfileSettingsRows(*rows);
    addChatHomeRows(*rows);
    addChatRows(*rows);
    addAssistantRows(*rows);
    addAiAssistantRows(*rows);
    addCollectionRows(*rows);
    addMemoryRows(*rows);
    addNotesRows(*rows);
    addMeetingMinuteRows(*rows);
    addKeywordRows(*rows);
    addAttachmentRows(*rows);
    addChatHeaderRows(*rows);
    addCalendarRows(*rows);
    addCompanyRows(*rows);
    addMemberRows(*rows);
    addOrganizationChartRows(*rows);
    addAiProviderRows(*rows);
    addAiBehaviourRows(*rows);
    addNotificationRows(*rows);
    addAiMentionAdminRows(*rows);
    return rows;
}

} // namespace tavrin
