#include "core/backends/backend_loader.h"
#include "features/document_viewer/domain/pdf_backend.h"
#include "support/case_name.h"
#include "utils/media/media_backend.h"
#include "utils/office_documents/zip_backend.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Each test sets the folder it loads from and leaves the default behind.
class BackendFolderScope {
public:
    explicit BackendFolderScope(QString folder) { setBackendFolder(std::move(folder)); }
    ~BackendFolderScope() { setBackendFolder({}); }
    BackendFolderScope(const BackendFolderScope &) = delete;
    BackendFolderScope &operator=(const BackendFolderScope &) = delete;
};

struct BuiltBackendCase {
    const char *name;
    /// Whether the loaded object is the back end its name promises.
    std::function<bool(QObject *)> hasItsInterface;
};

class BuiltBackends : public ::testing::TestWithParam<BuiltBackendCase> {};

// What the build made is what the default folder finds, each as its interface.
TEST_P(BuiltBackends, LoadFromTheBuildTreeAsTheirInterface)
{
    auto loaded = loadBackend(QString::fromLatin1(GetParam().name));
    ASSERT_TRUE(std::holds_alternative<QObject *>(loaded))
        << std::get<BackendProblem>(loaded).detail.toStdString();
    EXPECT_TRUE(GetParam().hasItsInterface(std::get<QObject *>(loaded)));
    // Once per process: the same object again.
    EXPECT_EQ(std::get<QObject *>(loadBackend(QString::fromLatin1(GetParam().name))),
              std::get<QObject *>(loaded));
}

INSTANTIATE_TEST_SUITE_P(
    Backends, BuiltBackends,
    ::testing::Values(
        BuiltBackendCase{"pdf",
                         [](QObject *o) { return qobject_cast<PdfBackend *>(o) != nullptr; }},
        BuiltBackendCase{"office",
                         [](QObject *o) { return qobject_cast<ZipBackend *>(o) != nullptr; }},
        BuiltBackendCase{"media",
                         [](QObject *o) { return qobject_cast<MediaBackend *>(o) != nullptr; }}),
    test::CaseName{});

struct MissingBackendCase {
    const char *name;
    /// Puts into `folder` what the pdf back end's file is there, if anything.
    std::function<bool(const QString &folder)> lay;
    /// What the problem says; empty: anything.
    QString says;
};

class MissingBackends : public ::testing::TestWithParam<MissingBackendCase> {};

// Whatever stands in the back end's place, the caller gets a problem to show,
// never a crash or an object of the wrong kind.
TEST_P(MissingBackends, AreAProblemNotACrash)
{
    QTemporaryDir folder;
    ASSERT_TRUE(GetParam().lay(folder.path()));
    const BackendFolderScope scope(folder.path());
    auto loaded = loadBackendAs<PdfBackend>(u"pdf"_s);
    ASSERT_TRUE(std::holds_alternative<BackendProblem>(loaded));
    EXPECT_TRUE(std::get<BackendProblem>(loaded).detail.contains(GetParam().says))
        << std::get<BackendProblem>(loaded).detail.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Backends, MissingBackends,
    ::testing::Values(MissingBackendCase{"no_file", [](const QString &) { return true; },
                                         u"not installed"_s},
                      MissingBackendCase{"not_a_plug_in",
                                         [](const QString &folder) {
                                             QFile file(folder + u"/libtavrin_pdf_backend.so"_s);
                                             return file.open(QIODevice::WriteOnly) &&
                                                    file.write("\x7f"
                                                               "ELF but not really") > 0;
                                         },
                                         u"does not load"_s},
                      MissingBackendCase{"another_interface",
                                         [](const QString &folder) {
                                             return QFile::copy(
                                                 backendFolder() +
                                                     u"/libtavrin_office_backend.so"_s,
                                                 folder + u"/libtavrin_pdf_backend.so"_s);
                                         },
                                         u"another interface"_s}),
    test::CaseName{});

} // namespace
} // namespace tavrin
