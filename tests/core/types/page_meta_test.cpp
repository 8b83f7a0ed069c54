/*
 * Tests how paging data is put together from a response body and from what the caller already
 * knows: page size, page number and row count. Numbers in the body win when they can be read, and
 * the caller's values fill the gaps. A next link, where one is consulted, has the last word on
 * whether more pages follow. The lenient integer reader and the link reader beneath this are also
 * tested directly.
 */
#include "core/types/page_meta.h"

#include "support/case_name.h"
#include "support/json_values.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace tavrin {

// GoogleTest finds this function through argument-dependent lookup, so it must stand in the
// namespace of PageMeta. Inside the unnamed namespace below it would not be found, and failures
// would not print in this form.
void PrintTo(const PageMeta &meta, std::ostream *out)
{
    *out << "{current " << meta.currentPage << ", last " << meta.lastPage << ", per "
         << meta.perPage << ", total " << meta.total << ", next "
         << (meta.hasNextLink ? (*meta.hasNextLink ? "true" : "false") : "unset") << "}";
}

namespace {

using test::jsonValue;

struct PageCase {
    const char *name;
    const char *body;
    // The page size, page number and row count are the fallbacks for numbers missing from the
    // body.
    qint64 pageSize;
    qint64 page;
    qint64 rowCount;
    // With the probe on, a full page counts as a hint of one further page when the body gives no
    // last page.
    bool probe;
    PageMeta expected;
    bool hasMore;
};

class PageMetaFrom : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageMetaFrom, ReadsOrFallsBack)
{
    const PageCase &row = GetParam();
    const PageMeta meta =
        PageMeta::from(jsonValue(row.body), row.pageSize, row.page, row.rowCount, row.probe);
    EXPECT_EQ(meta, row.expected);
    // A known next link outweighs the page numbers: page 1 of 1 with a link has more, and page 4
    // of 5 with a null link has none.
    EXPECT_EQ(meta.hasMorePages(), row.hasMore);
}

// With no paging data, page 2 holding 30 rows of 30 gets last page 3 under the probe, but stays at
// 2 with 12 rows or with the probe off. A page size of zero never counts as full, though 0 rows
// would equal it. A links map is preferred to next_page_url even when it lacks next, and a
// readable last_page leaves the link unset.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PageMetaFrom,
    ::testing::Values(
        PageCase{"text_and_real_numbers", R"({"meta": {"current_page": "3", "last_page": 7.9}})",
                 20, 1, 5, false, PageMeta{3, 7, 20, 5, std::nullopt}, true},
        PageCase{"no_paging_probe_full_page", R"({"data": []})", 30, 2, 30, true,
                 PageMeta{2, 3, 30, 30, std::nullopt}, true},
        PageCase{"no_paging_full_page", R"({"data": []})", 30, 2, 30, false,
                 PageMeta{2, 2, 30, 30, std::nullopt}, false},
        PageCase{"no_paging_probe_short_page", R"({"data": []})", 30, 2, 12, true,
                 PageMeta{2, 2, 30, 12, std::nullopt}, false},
        // The probe guesses a further page, but a null next link settles it.
        PageCase{"links_next_null", R"({"data": [], "links": {"next": null}})", 20, 1, 20, true,
                 PageMeta{1, 2, 20, 20, false}, false},
        PageCase{"links_next_present", R"({"links": {"next": "/items?page=2"}})", 20, 1, 3, false,
                 PageMeta{1, 1, 20, 3, true}, true},
        PageCase{"links_without_next", R"({"links": {"prev": null}, "next_page_url": "x"})", 20, 1,
                 3, false, PageMeta{1, 1, 20, 3, false}, false},
        PageCase{"top_level_next_page_url_null",
                 R"({"current_page": 4, "next_page_url": null, "data": []})", 10, 1, 10, true,
                 PageMeta{4, 5, 10, 10, false}, false},
        PageCase{"meta_next_page_url", R"({"meta": {"current_page": 1, "next_page_url": "u"}})", 10,
                 1, 2, false, PageMeta{1, 1, 10, 2, true}, true},
        PageCase{"last_page_hides_links",
                 R"({"meta": {"current_page": 1, "last_page": 3}, "links": {"next": null}})", 10, 1,
                 10, false, PageMeta{1, 3, 10, 10, std::nullopt}, true},
        PageCase{"numbers_as_text", R"({"meta": {"per_page": "15", "total": "100"}})", 30, 1, 15,
                 false, PageMeta{1, 1, 15, 100, std::nullopt}, false},
        PageCase{"unreadable_numbers_fall_back",
                 R"({"meta": {"current_page": true, "last_page": "x", "total": "2.5"}})", 10, 2, 4,
                 false, PageMeta{2, 2, 10, 4, std::nullopt}, false},
        PageCase{
            "paginated_data_meta",
            R"({"data": {"data": [], "meta": {"current_page": 2, "last_page": 2, "total": 41}}})",
            20, 1, 1, true, PageMeta{2, 2, 20, 41, std::nullopt}, false},
        PageCase{"probe_empty_page_of_size_zero", R"({"data": []})", 0, 1, 0, true,
                 PageMeta{1, 1, 0, 0, std::nullopt}, false},
        PageCase{"list_body", "[1, 2]", 2, 5, 2, true, PageMeta{5, 6, 2, 2, std::nullopt}, true}),
    test::CaseName{});

struct ReadIntCase {
    const char *name;
    const char *value;
    std::optional<qint64> expected;
};

class PageMetaReadInt : public ::testing::TestWithParam<ReadIntCase> {};

TEST_P(PageMetaReadInt, ReadsIntegersLeniently)
{
    EXPECT_EQ(PageMeta::_readInt(jsonValue(GetParam().value)), GetParam().expected);
}

// Real numbers are cut toward zero, but text must be a whole integer, so 7.9 gives 7 while "2.5"
// gives nothing. 9007199254740993 is 2^53 + 1, which a double cannot hold, so integers must not
// take a detour through one. 1e300 does not fit in qint64 and is refused.
INSTANTIATE_TEST_SUITE_P(
    Values, PageMetaReadInt,
    ::testing::Values(
        ReadIntCase{"integer", "5", 5}, ReadIntCase{"real_truncated", "7.9", 7},
        ReadIntCase{"negative_real_toward_zero", "-7.9", -7},
        ReadIntCase{"beyond_double_precision", "9007199254740993", Q_INT64_C(9007199254740993)},
        ReadIntCase{"real_out_of_range", "1e300", std::nullopt},
        ReadIntCase{"text_integer", R"("3")", 3}, ReadIntCase{"text_signed", R"("-4")", -4},
        ReadIntCase{"text_real", R"("2.5")", std::nullopt},
        ReadIntCase{"text_word", R"("three")", std::nullopt},
        ReadIntCase{"text_empty", R"("")", std::nullopt},
        ReadIntCase{"boolean", "true", std::nullopt}, ReadIntCase{"null", "null", std::nullopt},
        ReadIntCase{"list", "[1]", std::nullopt}),
    test::CaseName{});

TEST(PageMeta, ReadNextLinkWithoutAnyLinkIsUnset)
{
    // Unset is not the same as false: false says that there is no next page, while unset leaves
    // the decision to the page numbers.
    EXPECT_EQ(PageMeta::_readNextLink(jsonValue(R"({"data": []})"), QJsonObject()), std::nullopt);
    EXPECT_EQ(PageMeta::_readNextLink(jsonValue("[]"), QJsonObject()), std::nullopt);
}

} // namespace
} // namespace tavrin
