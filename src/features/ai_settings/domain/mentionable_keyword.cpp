/*
 * Turns the service's keyword answers into records and one record back into JSON. The readers
 * first test the kinds of the members they are strict about and fail naming the offending one; a
 * missing or null member counts as absent and gets a default. Lists go row by row through
 * MentionableKeywordModel::fromJson, where a row that is not an object is skipped but an
 * unreadable object fails the whole list. The check result also decides whether a sync is needed.
 */
#include "features/ai_settings/domain/mentionable_keyword.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// A missing key reads as undefined in QJsonObject, so absent and null are both accepted here.
bool textOrNull(const QJsonValue &value)
{
    return value.isString() || value.isNull() || value.isUndefined();
}

bool flagOrNull(const QJsonValue &value)
{
    return value.isBool() || value.isNull() || value.isUndefined();
}

std::optional<QString> optionalText(const QJsonValue &value)
{
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// Answers may come wrapped or bare. {"data": {"reset": true}} gives the inner object. When "data"
// is a list the answer itself is returned, which lets a sync page find its rows under "data"
// beside "has_next".
QJsonObject unwrapData(const QJsonObject &answer)
{
    const QJsonValue data = answer.value("data"_L1);
    return data.isObject() ? data.toObject() : answer;
}

Failure wrongKind(const char *member)
{
    return Failure{u"unexpected kind of \"%1\""_s.arg(QLatin1StringView(member))};
}

} // namespace

// Gives ids and names one text form whether they were sent as strings or numbers. Booleans, nulls,
// lists and objects give an empty text.
QString keywordScalarText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        const auto whole = qint64(number);
        // JSON numbers are doubles, so whole ones go through an integer to avoid exponent
        // notation: 12345678 gives "12345678", where the double form would give "1.23457e+07". A
        // fraction such as 12.5 differs from its whole part 12 and keeps the double form.
        return double(whole) == number ? QString::number(whole) : QString::number(number);
    }
    return {};
}

Result<MentionableKeywordModel> MentionableKeywordModel::fromJson(const QJsonObject &object)
{
    const QJsonValue updated = object.value("updated_at"_L1);
    const QJsonValue removed = object.value("is_removed"_L1);
    if (!textOrNull(updated))
        return wrongKind("updated_at");
    if (!flagOrNull(removed))
        return wrongKind("is_removed");
    MentionableKeywordModel model;
    // These three are read leniently: a missing or odd value becomes an empty text and does not
    // fail the record.
    model.id = keywordScalarText(object.value("id"_L1));
    model.name = keywordScalarText(object.value("name"_L1));
    model.token = keywordScalarText(object.value("token"_L1));
    const QJsonValue words = object.value("relative_words"_L1);
    if (words.isArray()) {
        for (const QJsonValue &word : words.toArray())
            model.relatedWords.append(keywordScalarText(word));
    }
    if (updated.isString())
        model.updatedAt = Instant::parse(updated.toString());
    model.isRemoved = removed.toBool(false);
    // The source object is kept whole beside the parsed fields; toJson does not write it back, so
    // members unknown to this record are absent from its output.
    model.raw = object;
    return Result<MentionableKeywordModel>::success(std::move(model));
}

QJsonObject MentionableKeywordModel::toJson() const
{
    QJsonObject out{{u"id"_s, id},
                    {u"name"_s, name},
                    {u"token"_s, token},
                    {u"relative_words"_s, QJsonArray::fromStringList(relatedWords)},
                    {u"is_removed"_s, isRemoved}};
    // Left out when there is no time, which fromJson reads back as none.
    if (updatedAt)
        out.insert(u"updated_at"_s, updatedAt->toIsoString());
    return out;
}

QString mentionKeywordCursorKey(const QString &slug)
{
    return kMentionKeywordCursorPrefix + slug;
}

// The signals are ranked: a reset wins, then an explicit need_to_sync, and only without that flag
// the times. So need_to_sync false means no changes even when the times differ, and an answer with
// none of the three means no changes.
bool MentionableKeywordsCheckResult::hasChangesSince(const QString &since) const
{
    if (reset)
        return true;
    if (needToSync)
        return *needToSync;
    // Compared as text for inequality, not for order: an earlier time, or the same instant written
    // differently, also counts as a change.
    if (latestUpdatedAt)
        return *latestUpdatedAt != since;
    return false;
}

Result<MentionableKeywordsCheckResult>
MentionableKeywordsCheckResult::fromJson(const QJsonObject &answer)
{
    const QJsonObject body = unwrapData(answer);
    const QJsonValue latest = body.value("latest_updated_at"_L1);
    const QJsonValue reset = body.value("reset"_L1);
    const QJsonValue needToSync = body.value("need_to_sync"_L1);
    if (!textOrNull(latest))
        return wrongKind("latest_updated_at");
    if (!flagOrNull(reset))
        return wrongKind("reset");
    if (!flagOrNull(needToSync))
        return wrongKind("need_to_sync");
    MentionableKeywordsCheckResult out;
    out.latestUpdatedAt = optionalText(latest);
    out.reset = reset.toBool(false);
    // Stays unset for a missing or null member, because hasChangesSince treats an explicit false
    // differently from no flag.
    if (needToSync.isBool())
        out.needToSync = needToSync.toBool();
    return Result<MentionableKeywordsCheckResult>::success(out);
}

Result<MentionableKeywordsSyncPage> MentionableKeywordsSyncPage::fromJson(const QJsonObject &answer)
{
    const QJsonObject body = unwrapData(answer);
    const QJsonValue hasNext = body.value("has_next"_L1);
    const QJsonValue reset = body.value("reset"_L1);
    const QJsonValue nextSince = body.value("next_since"_L1);
    const QJsonValue nextSinceId = body.value("next_since_id"_L1);
    if (!flagOrNull(hasNext))
        return wrongKind("has_next");
    if (!flagOrNull(reset))
        return wrongKind("reset");
    if (!textOrNull(nextSince))
        return wrongKind("next_since");
    // The id may be a string or a number; either is stored as text, so 17 becomes "17".
    if (!(textOrNull(nextSinceId) || nextSinceId.isDouble()))
        return wrongKind("next_since_id");
    MentionableKeywordsSyncPage page;
    // Without a list under "data" the page is still a success, with no keywords and its paging
    // members filled.
    const QJsonValue rows = body.value("data"_L1);
    if (rows.isArray()) {
        for (const QJsonValue &row : rows.toArray()) {
            if (!row.isObject())
                continue;
            Result<MentionableKeywordModel> keyword =
                MentionableKeywordModel::fromJson(row.toObject());
            if (const Failure *failure = keyword.failure())
                return *failure;
            page.keywords.append(std::move(*keyword.data()));
        }
    }
    page.hasNext = hasNext.toBool(false);
    page.reset = reset.toBool(false);
    page.nextSince = optionalText(nextSince);
    // Guarded so that a missing id stays none and does not become an empty text.
    if (nextSinceId.isString() || nextSinceId.isDouble())
        page.nextSinceId = keywordScalarText(nextSinceId);
    return Result<MentionableKeywordsSyncPage>::success(std::move(page));
}

// Accepts a bare list or an object holding one under "data". Another shape gives an empty list as
// a success, so the caller cannot tell it from an answer without keywords.
Result<QList<MentionableKeywordModel>> readKeywordRows(const QJsonValue &body)
{
    QJsonArray rows;
    if (body.isObject() && body.toObject().value("data"_L1).isArray())
        rows = body.toObject().value("data"_L1).toArray();
    else if (body.isArray())
        rows = body.toArray();
    QList<MentionableKeywordModel> out;
    for (const QJsonValue &row : std::as_const(rows)) {
        if (!row.isObject())
            continue;
        Result<MentionableKeywordModel> keyword = MentionableKeywordModel::fromJson(row.toObject());
        if (const Failure *failure = keyword.failure())
            return *failure;
        out.append(std::move(*keyword.data()));
    }
    return Result<QList<MentionableKeywordModel>>::success(std::move(out));
}

} // namespace tavrin
