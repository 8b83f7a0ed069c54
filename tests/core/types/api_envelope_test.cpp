/*
 * Pins down how response bodies of differing shapes are reduced to a row list, a payload object, a
 * paging map and a message. Bodies and expectations are both JSON text parsed by the same helper
 * and compared after parsing, so spacing in the literals does not matter. The rows suite also
 * captures the log, because a shape it cannot use gives an empty list and a log line instead of an
 * error.
 */
#include "core/types/api_envelope.h"

#include "support/case_name.h"
#include "support/json_values.h"
#include "support/log_capture.h"

#include <QJsonDocument>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::jsonValue;

QByteArray compact(const QJsonValue &value)
{
    // QJsonDocument holds only an array or an object at its top, so the value is wrapped in a
    // one-element array. That lets scalars and null be printed as well.
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
}

struct RowsCase {
    const char *name;
    const char *body;
    const char *rows;
    // The key list the unknown-shape log line names, or nullptr when nothing
    // may be logged.
    const char *loggedShape;
};

class EnvelopeRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(EnvelopeRows, ReadsTheListAndLogsOnlyUnknownShapes)
{
    // The capture has to exist before rows() runs, since the line is written during that call.
    const test::LogCapture log;
    const QJsonArray rows = ApiEnvelope::rows(jsonValue(GetParam().body));
    EXPECT_EQ(QJsonValue(rows), jsonValue(GetParam().rows));
    const bool logged = log.contains(u"[ApiEnvelope] Unexpected rows shape"_s);
    // A null here cannot be passed to QString::fromUtf8 as a text to look for, so it selects the
    // opposite check: the fixed prefix must be absent from the log.
    if (GetParam().loggedShape) {
        EXPECT_TRUE(log.contains(QString::fromUtf8(GetParam().loggedShape)))
            << log.lines().join(u'\n').toStdString();
    } else {
        EXPECT_FALSE(logged) << log.lines().join(u'\n').toStdString();
    }
}

// A map under data is searched once more for its own data list, so {"data": {"data": [1]}} gives
// [1]. A null data is an accepted way to say "no rows" and stays silent, while text under data is
// logged. The logged keys are those of the outer body, which is why paginated_inner_map names data
// alone.
INSTANTIATE_TEST_SUITE_P(
    Shapes, EnvelopeRows,
    ::testing::Values(RowsCase{"bare_list", R"([1, {"id": 2}])", R"([1, {"id": 2}])", nullptr},
                      RowsCase{"empty_list", "[]", "[]", nullptr},
                      RowsCase{"data_list", R"({"data": [{"id": 1}], "message": "ok"})",
                               R"([{"id": 1}])", nullptr},
                      RowsCase{"data_null", R"({"data": null, "meta": {}})", "[]", nullptr},
                      RowsCase{"paginated", R"({"data": {"data": [1], "current_page": 1}})", "[1]",
                               nullptr},
                      RowsCase{"data_text", R"({"data": "oops", "status": 1})", "[]",
                               "shape: map keys=[data, status]"},
                      RowsCase{"paginated_inner_map", R"({"data": {"data": {"id": 1}}})", "[]",
                               "shape: map keys=[data]"},
                      RowsCase{"no_data_key", R"({"items": [1]})", "[]", "shape: map keys=[items]"},
                      RowsCase{"string_body", R"("text")", "[]", "shape: string"},
                      RowsCase{"null_body", "null", "[]", "shape: null"}),
    test::CaseName{});

struct ObjectCase {
    const char *name;
    const char *body;
    // Unset means that the body has no payload object, which differs from an empty object.
    std::optional<const char *> object;
};

class EnvelopeObject : public ::testing::TestWithParam<ObjectCase> {};

TEST_P(EnvelopeObject, ReadsThePayloadObject)
{
    const std::optional<QJsonObject> object = ApiEnvelope::object(jsonValue(GetParam().body));
    if (GetParam().object) {
        // Stops the test here, because the next line dereferences the optional.
        ASSERT_TRUE(object);
        EXPECT_EQ(compact(*object), compact(jsonValue(*GetParam().object)));
    } else {
        EXPECT_EQ(object, std::nullopt) << compact(object.value_or(QJsonObject())).toStdString();
    }
}

// A map without a data key is its own payload. Once the key is there, nothing but a map under it
// will do: {"data": null} gives no object and does not fall back to the outer map.
INSTANTIATE_TEST_SUITE_P(
    Shapes, EnvelopeObject,
    ::testing::Values(
        ObjectCase{"data_map", R"({"data": {"id": 3}, "message": "ok"})", R"({"id": 3})"},
        ObjectCase{"no_data_key", R"({"id": 4, "name": "x"})", R"({"id": 4, "name": "x"})"},
        ObjectCase{"data_null", R"({"data": null})", std::nullopt},
        ObjectCase{"data_list", R"({"data": [1]})", std::nullopt},
        ObjectCase{"data_scalar", R"({"data": 5})", std::nullopt},
        ObjectCase{"list_body", R"([{"id": 1}])", std::nullopt},
        ObjectCase{"string_body", R"("id")", std::nullopt}),
    test::CaseName{});

struct MetaCase {
    const char *name;
    const char *body;
    const char *meta;
};

class EnvelopeMeta : public ::testing::TestWithParam<MetaCase> {};

TEST_P(EnvelopeMeta, FindsThePagingMap)
{
    EXPECT_EQ(compact(ApiEnvelope::meta(jsonValue(GetParam().body))),
              compact(jsonValue(GetParam().meta)));
}

// The search goes from meta to data.meta and then to the body itself, which counts only if it has
// current_page: a lone total gives an empty map. A meta that is not a map is passed over, so
// {"meta": "x", "current_page": 1} comes back whole.
INSTANTIATE_TEST_SUITE_P(
    Shapes, EnvelopeMeta,
    ::testing::Values(
        MetaCase{"meta_key", R"({"meta": {"total": 3}, "data": []})", R"({"total": 3})"},
        MetaCase{"meta_before_data_meta",
                 R"({"meta": {"total": 1}, "data": {"meta": {"total": 2}}})", R"({"total": 1})"},
        MetaCase{"data_meta", R"({"data": {"data": [], "meta": {"total": 4}}})", R"({"total": 4})"},
        MetaCase{"top_level", R"({"current_page": 2, "data": []})",
                 R"({"current_page": 2, "data": []})"},
        MetaCase{"meta_not_map_falls_to_top_level", R"({"meta": "x", "current_page": 1})",
                 R"({"meta": "x", "current_page": 1})"},
        MetaCase{"nothing", R"({"data": [], "total": 9})", "{}"},
        MetaCase{"list_body", "[1, 2]", "{}"}, MetaCase{"null_body", "null", "{}"}),
    test::CaseName{});

TEST(ApiEnvelope, MessageIsReadOnlyWhenItIsText)
{
    EXPECT_EQ(ApiEnvelope::message(jsonValue(R"({"message": "saved"})")),
              std::optional<QString>(u"saved"_s));
    EXPECT_EQ(ApiEnvelope::message(jsonValue(R"({"message": 5})")), std::nullopt);
    EXPECT_EQ(ApiEnvelope::message(jsonValue(R"({"message": null})")), std::nullopt);
    EXPECT_EQ(ApiEnvelope::message(jsonValue(R"({"data": []})")), std::nullopt);
    // The word appears as a list element here, not as a key.
    EXPECT_EQ(ApiEnvelope::message(jsonValue(R"(["message"])")), std::nullopt);
}

} // namespace
} // namespace tavrin
