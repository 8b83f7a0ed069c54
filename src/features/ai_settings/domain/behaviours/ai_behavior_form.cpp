/*
 * Keeps the rules of the behaviour form as functions that take a state and return a new one, and
 * turns the result into the request body. seed fills an edit from the service's detail and stores
 * a copy as the baseline for hasChanges. setProvider and setModel remember one model per provider,
 * so switching back restores it. On submit aiBehaviorWriteFrom trims the texts and calls
 * providerLines, which merges the loaded lines with the user's choices; toJsonText then writes the
 * members in a fixed order that QJsonObject, which sorts its keys, could not keep.
 */
#include "features/ai_settings/domain/behaviours/ai_behavior_form.h"

#include "features/ai_settings/domain/behaviours/ai_behavior_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// One JSON value as text; QJsonDocument writes only arrays and objects.
QByteArray jsonText(const QJsonValue &value)
{
    // The brackets of the one-element array are cut off again: the number 5 gives "[5]", and
    // mid(1, 1) leaves "5".
    QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QJsonValue orNull(const std::optional<qint64> &number)
{
    return number ? QJsonValue(double(*number)) : QJsonValue(QJsonValue::Null);
}

QJsonValue orNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// An object written member by member, in the order given.
class OrderedObject {
public:
    void add(const char *key, const QByteArray &valueText)
    {
        if (!m_text.isEmpty())
            m_text += ',';
        m_text += jsonText(QString::fromUtf8(key)) + ':' + valueText;
    }
    void add(const char *key, const QJsonValue &value) { add(key, jsonText(value)); }
    [[nodiscard]] QByteArray text() const { return '{' + m_text + '}'; }

private:
    QByteArray m_text;
};

// Order plays no part. put keeps one line per provider, so equal counts and a match in b for each
// line of a mean the same set.
bool sameRemembered(const RememberedProviders &a, const RememberedProviders &b)
{
    if (a.lines().size() != b.lines().size())
        return false;
    for (const AiBehaviorProviderPayload &line : a.lines()) {
        const AiBehaviorProviderPayload *other = b.find(line.provider);
        if (!other || !(*other == line))
            return false;
    }
    return true;
}

RememberedProviders withCurrentChoice(const AiBehaviorFormUiState &state,
                                      std::optional<qint64> quota)
{
    // The choice on screen overrides its remembered line; while provider or model is none, the
    // copy stays as remembered.
    RememberedProviders copy = state.rememberedProviders;
    if (state.provider && state.modelKey)
        copy.put({*state.provider, *state.modelKey, quota, true});
    return copy;
}

} // namespace

std::optional<QuotaOption> QuotaOption::fromJson(const QJsonObject &json)
{
    try {
        return QuotaOption{ai_behavior_json::text(json, u"key"_s),
                           ai_behavior_json::optionalInteger(json, u"value"_s)};
    } catch (const ai_behavior_json::AiJsonError &) {
        return std::nullopt;
    }
}

// None can mean no key, an unknown key or the unlimited option; the caller cannot tell which.
std::optional<qint64> quotaFor(const QList<QuotaOption> &options, const std::optional<QString> &key)
{
    if (!key)
        return std::nullopt;
    for (const QuotaOption &option : options)
        if (option.key == *key)
            return option.value;
    return std::nullopt;
}

std::optional<QString> quotaKeyFor(const QList<QuotaOption> &options,
                                   const std::optional<qint64> &quota)
{
    for (const QuotaOption &option : options)
        if (option.value == quota)
            return option.key;
    return std::nullopt;
}

QByteArray AiBehaviorProviderPayload::toJsonText() const
{
    OrderedObject object;
    object.add("provider", QJsonValue(provider));
    object.add("model", QJsonValue(model));
    object.add("quota", orNull(quota));
    object.add("enabled", QJsonValue(enabled));
    return object.text();
}

void RememberedProviders::put(const AiBehaviorProviderPayload &payload)
{
    for (AiBehaviorProviderPayload &line : m_lines) {
        if (line.provider == payload.provider) {
            // Replaced in place, so a provider keeps its position: after A, B, a new put for A
            // still gives A, B.
            line = payload;
            return;
        }
    }
    m_lines.append(payload);
}

const AiBehaviorProviderPayload *RememberedProviders::find(const QString &provider) const
{
    for (const AiBehaviorProviderPayload &line : m_lines)
        if (line.provider == provider)
            return &line;
    return nullptr;
}

bool AiBehaviorFormUiState::canAdvanceFromIdentity() const
{
    // Provider and model are not asked for here, and canSubmit uses the same test, so a behaviour
    // can be sent without them.
    return !name.trimmed().isEmpty() && tone && workingStyle && !description.trimmed().isEmpty();
}

bool AiBehaviorFormUiState::hasChanges() const
{
    if (!baseline)
        return false;
    const AiBehaviorFormUiState &base = *baseline;
    if (name.trimmed() != base.name.trimmed() ||
        description.trimmed() != base.description.trimmed())
        return true;
    if (tone != base.tone || workingStyle != base.workingStyle || usageLimit != base.usageLimit ||
        provider != base.provider || modelKey != base.modelKey)
        return true;
    if (!sameRemembered(rememberedProviders, base.rememberedProviders))
        return true;
    // The payloads' equality leaves the switch out, so switches are compared on their own.
    // providerEnabled counts a missing entry as on: off in the baseline and missing now is a
    // change, on and missing is not.
    QSet<QString> keys;
    for (const AiBehaviorProviderPayload &line : rememberedProviders.lines())
        keys.insert(line.provider);
    for (const AiBehaviorProviderPayload &line : base.rememberedProviders.lines())
        keys.insert(line.provider);
    for (const QString &key : keys)
        if (providerEnabled(key) != base.providerEnabled(key))
            return true;
    return false;
}

namespace ai_behavior_form {

AiBehaviorFormUiState setProvider(AiBehaviorFormUiState state, QString provider,
                                  std::optional<qint64> quota)
{
    // Storing the old choice must come first: once provider and modelKey are replaced, the model
    // picked for the old provider is lost.
    state.rememberedProviders = withCurrentChoice(state, quota);
    const AiBehaviorProviderPayload *found = state.rememberedProviders.find(provider);
    state.modelKey = found ? std::optional<QString>(found->model) : std::nullopt;
    state.provider = std::move(provider);
    return state;
}

AiBehaviorFormUiState setModel(AiBehaviorFormUiState state, QString model,
                               std::optional<qint64> quota)
{
    if (state.provider)
        state.rememberedProviders.put({*state.provider, model, quota, true});
    state.modelKey = std::move(model);
    return state;
}

const AiBehaviorProviderDetail *preferredLine(const QList<AiBehaviorProviderDetail> &lines)
{
    for (const AiBehaviorProviderDetail &line : lines)
        if (line.canAttach)
            return &line;
    return lines.isEmpty() ? nullptr : &lines.first();
}

AiBehaviorFormUiState seed(AiBehaviorFormUiState state, const CompanyAiBehavior &detail,
                           const QList<QuotaOption> &options)
{
    const QList<AiBehaviorProviderDetail> lines =
        detail.providers.value_or(QList<AiBehaviorProviderDetail>{});
    const AiBehaviorProviderDetail *preferred = preferredLine(lines);
    const std::optional<qint64> seedQuota = preferred ? preferred->quota : std::nullopt;
    RememberedProviders remembered;
    QHash<QString, bool> enabled;
    for (const AiBehaviorProviderDetail &line : lines) {
        // A line without provider or model is not remembered as a choice, but it stays in
        // loaded->lines and goes back with an update.
        if (line.provider.isEmpty() || line.model.isEmpty())
            continue;
        // Each line gets the preferred line's quota, not its own, because setProvider later stores
        // the chosen limit's quota for the provider being left. Take A at 100 (preferred), B at
        // 200 and an option for 100: both are remembered at 100, so going to B and back to A
        // stores 100 twice and hasChanges stays false. With 200 kept for B, that round trip would
        // look like an edit. The own quotas survive in loaded->lines.
        remembered.put({line.provider, line.model, seedQuota, true});
        enabled.insert(line.provider, line.enabled);
    }
    state.name = detail.name;
    state.description = detail.instruction;
    if (detail.tone && !detail.tone->isEmpty())
        state.tone = detail.tone->first();
    if (detail.workingStyle)
        state.workingStyle = detail.workingStyle;
    if (preferred) {
        state.provider = preferred->provider;
        state.modelKey = preferred->model;
        state.usageLimit = quotaKeyFor(options, seedQuota);
    } else {
        state.modelKey.reset();
    }
    state.rememberedProviders = std::move(remembered);
    state.enabledProviders = std::move(enabled);
    auto loaded = std::make_shared<AiBehaviorLoaded>();
    loaded->description = orNull(detail.description);
    loaded->extra = detail.extra;
    loaded->lines = lines;
    state.loaded = std::move(loaded);
    // Cleared before the copy, so the baseline holds no older baseline and seeding again does not
    // build a chain of states.
    state.baseline.reset();
    state.baseline = std::make_shared<const AiBehaviorFormUiState>(state);
    return state;
}

QList<AiBehaviorProviderPayload> providerLines(const AiBehaviorFormUiState &state,
                                               std::optional<qint64> quota)
{
    const RememberedProviders chosen = withCurrentChoice(state, quota);
    QList<AiBehaviorProviderPayload> out;
    if (!state.loaded) {
        for (const AiBehaviorProviderPayload &line : chosen.lines())
            out.append({line.provider, line.model, quota, state.providerEnabled(line.provider)});
        return out;
    }
    // One limit on the form stands for all lines, so their quotas are left alone until it changes.
    // Lines A at 100 and B unlimited go back as they came; with the limit moved to 500, both are
    // sent with 500.
    const bool limitChanged = state.baseline && state.usageLimit != state.baseline->usageLimit;
    for (const AiBehaviorProviderDetail &line : state.loaded->lines)
        out.append({line.provider, line.model, limitChanged ? quota : line.quota,
                    state.enabledProviders.value(line.provider, line.enabled)});
    for (const AiBehaviorProviderPayload &choice : chosen.lines()) {
        auto loaded = std::find_if(out.begin(), out.end(), [&](const AiBehaviorProviderPayload &l) {
            return l.provider == choice.provider;
        });
        // Just the model is taken from the choice: its quota is the form's limit and would
        // overwrite the line's own. A provider that was not loaded is appended with the form's
        // limit.
        if (loaded != out.end())
            loaded->model = choice.model;
        else
            out.append(
                {choice.provider, choice.model, quota, state.providerEnabled(choice.provider)});
    }
    return out;
}

} // namespace ai_behavior_form

QByteArray AiBehaviorWrite::toJsonText() const
{
    OrderedObject object;
    object.add("name", QJsonValue(name));
    // An edit whose record came without the key leaves it out rather than
    // sending a null that would erase a value set elsewhere.
    if (!description.isUndefined())
        object.add("description", description);
    object.add("instruction", orNull(instruction));
    QJsonArray tones;
    for (const QString &each : tone)
        tones.append(each);
    object.add("tone", QJsonValue(tones));
    object.add("working_style", orNull(workingStyle));
    if (!extra.isUndefined())
        object.add("extra", extra);
    object.add("quota", orNull(quota));
    QByteArray lines = "[";
    for (const AiBehaviorProviderPayload &line : providers) {
        // The size is 1 while only the bracket is there, so the first line gets no comma and an
        // empty list gives "[]".
        if (lines.size() > 1)
            lines += ',';
        lines += line.toJsonText();
    }
    object.add("providers", lines + ']');
    return object.text();
}

AiBehaviorWrite aiBehaviorWriteFrom(const AiBehaviorFormUiState &state, std::optional<qint64> quota)
{
    AiBehaviorWrite write;
    write.name = state.name.trimmed();
    if (state.loaded) {
        write.description = state.loaded->description;
        write.extra = state.loaded->extra;
    }
    const QString instruction = state.description.trimmed();
    // Blank instructions stay none and are written as null, not as an empty text.
    if (!instruction.isEmpty())
        write.instruction = instruction;
    if (state.tone)
        write.tone = {*state.tone};
    write.workingStyle = state.workingStyle;
    write.quota = quota;
    write.providers = ai_behavior_form::providerLines(state, quota);
    return write;
}

} // namespace tavrin
