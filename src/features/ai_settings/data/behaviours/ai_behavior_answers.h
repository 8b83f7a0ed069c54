#pragma once

#include "core/network/http_request.h"
#include "core/network/http_response.h"
#include "core/types/result.h"
#include "features/ai_settings/domain/behaviours/ai_behavior_form.h"
#include "features/ai_settings/domain/behaviours/bot_behavior_records.h"

#include <QList>
#include <QString>

/// How the behaviour and persona answers of the AI service become results:
/// a failed request keeps the client's text, and anything malformed fails
/// the whole answer with the generic text (logged by operation and shape,
/// never the record).
namespace tavrin::ai_behavior_answers {

[[nodiscard]] Result<AiBehaviorsPage> page(const Result<HttpResponse> &answer, int page);
[[nodiscard]] Result<QList<AiBehaviorOption>> options(const Result<HttpResponse> &answer);
/// Any 2xx: true.
[[nodiscard]] Result<bool> done(const QString &operation, const Result<HttpResponse> &answer);
/// "data" read as one behaviour.
[[nodiscard]] Result<CompanyAiBehavior> behavior(const QString &operation,
                                                 const Result<HttpResponse> &answer);
[[nodiscard]] Result<QList<QuotaOption>> quotaOptions(const Result<HttpResponse> &answer);
[[nodiscard]] Result<QStringList> models(const Result<HttpResponse> &answer);
[[nodiscard]] Result<BotBehaviorResponse> persona(const Result<HttpResponse> &answer);
[[nodiscard]] Result<BotBehavior> savedPersona(const Result<HttpResponse> &answer);
[[nodiscard]] Result<BotBehaviorOptionsResponse> personaOptions(const Result<HttpResponse> &answer);

/// The persona save's form: "name", "profile_type", "profile_id", "gender",
/// "working_style", then one "tone[]" per tone, each only when given.
[[nodiscard]] QList<MultipartField> personaFields(const BotBehaviorSave &save);

} // namespace tavrin::ai_behavior_answers
