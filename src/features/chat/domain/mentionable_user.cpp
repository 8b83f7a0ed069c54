/*
 * Reads mention candidates from JSON, either a single object or a sync page. Both entry points
 * check for an object first and then share readCandidate. A field of the wrong shape throws
 * ShapeError inside the readers, and the entry points turn it into a Failure, so one misshapen row
 * fails its whole page.
 */
#include "features/chat/domain/mentionable_user.h"

#include "features/chat/domain/chat_json_read.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// May throw ShapeError, so call it only inside a try block.
MentionableUserModel readCandidate(JsonNode o)
{
    MentionableUserModel m;
    if (const std::optional<QString> at = chat_json::optText(o, "updated_at"))
        m.updatedAt = chat_json::parseTime(*at);
    m.id = chat_json::text(o, "id");
    m.name = chat_json::text(o, "name");
    m.email = chat_json::text(o, "email");
    m.profile = chat_json::optText(o, "profile");
    m.token = chat_json::text(o, "token");
    m.isRemoved = chat_json::flag(o, "is_removed");
    // raw() is a view into the tree's text; the copy lets the model outlive the tree.
    m.rawJson = o.raw().toByteArray();
    return m;
}

} // namespace

Result<MentionableUserModel> MentionableUserModel::fromJson(JsonNode object)
{
    if (!object.isObject())
        return Failure{u"mention candidate: not an object"_s};
    try {
        return Success{readCandidate(object)};
    } catch (const chat_json::ShapeError &e) {
        return Failure{u"mention candidate: "_s + QString::fromUtf8(e.what())};
    }
}

Result<MentionableUsersSyncResult> MentionableUsersSyncResult::fromJsonText(QByteArray text)
{
    QString error;
    const std::optional<JsonTree> tree = JsonTree::parse(std::move(text), &error);
    // The error text is empty when parsing succeeded but the root is another kind of value.
    if (!tree || !tree->root().isObject())
        return Failure{u"mention sync: "_s + (error.isEmpty() ? u"not an object"_s : error)};
    try {
        const JsonNode body = chat_json::unwrapData(tree->root());
        MentionableUsersSyncResult out;
        // A missing or non-array "data" leaves the list empty without failing the page.
        if (const JsonNode rows = body["data"]; rows.isArray()) {
            for (const JsonNode &row : rows.children()) {
                // Rows that are not objects are skipped.
                if (row.isObject())
                    out.users.append(readCandidate(row));
            }
        }
        out.hasNext = chat_json::flag(body, "has_next");
        out.nextSince = chat_json::optText(body, "next_since");
        out.nextSinceId = chat_json::optText(body, "next_since_id");
        out.reset = chat_json::flag(body, "reset");
        return Success{out};
    } catch (const chat_json::ShapeError &e) {
        return Failure{u"mention sync: "_s + QString::fromUtf8(e.what())};
    }
}

} // namespace tavrin
