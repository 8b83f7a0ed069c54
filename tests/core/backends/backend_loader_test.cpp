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

TEST(BackendLoader, AFolderWithoutTheBackEndSaysItIsNotInstalled)
{
    QTemporaryDir empty;
    const BackendFolderScope scope(empty.path());
    auto loaded = loadBackendAs<PdfBackend>(u"pdf"_s);
    ASSERT_TRUE(std::holds_alternative<BackendProblem>(loaded));
    EXPECT_TRUE(std::get<BackendProblem>(loaded).detail.contains(u"not installed"_s));
}

TEST(BackendLoader, AFileThatIsNoPlugInIsAProblemNotACrash)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(u"libtavrin_pdf_backend.so"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x7f"
               "ELF but not really");
    file.close();
    const BackendFolderScope scope(folder.path());
    auto loaded = loadBackendAs<PdfBackend>(u"pdf"_s);
    ASSERT_TRUE(std::holds_alternative<BackendProblem>(loaded));
    EXPECT_TRUE(std::get<BackendProblem>(loaded).detail.contains(u"does not load"_s));
}

TEST(BackendLoader, APlugInOfAnotherInterfaceCountsAsMissing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(backendFolder() + u"/libtavrin_office_backend.so"_s,
                            folder.filePath(u"libtavrin_pdf_backend.so"_s)));
    const BackendFolderScope scope(folder.path());
    EXPECT_TRUE(std::holds_alternative<BackendProblem>(loadBackendAs<PdfBackend>(u"pdf"_s)));
}

} // namespace
} // namespace tavrin
