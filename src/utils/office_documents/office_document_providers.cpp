/*
 * Turns a local path into a parsed Word document or workbook that watchers share as a const
 * object. A provider's coroutine hands the matching load function to the thread pool, awaits its
 * result, logs a failure and wraps the value in a shared pointer. The load function reads the file
 * under the package cap and gives the bytes to the parser, so a read failure returns before
 * parsing starts.
 */
#include "utils/office_documents/office_document_providers.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/state/provider_options.h"
#include "utils/office_documents/docx_parser.h"
#include "utils/office_documents/office_logging.h"
#include "utils/office_documents/xlsx_parser.h"

#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The file's bytes, or the failure that stops the parse before it starts.
Result<QByteArray> readOfficeFile(const QString &path, const OoxmlLimits &limits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QByteArray>::failure(Failure{u"The file could not be read"_s, {}});
    // Checked before the read, so a file already over the cap never has its contents loaded into
    // memory.
    if (file.size() > limits.maxPackageBytes)
        return Result<QByteArray>::failure(ooxmlFailure(OoxmlFailure::TooLarge));
    // One byte past the cap is enough to tell that a growing file is too large.
    QByteArray bytes = file.read(limits.maxPackageBytes + 1);
    // With the default 20 MiB cap at most 20,971,521 bytes come back, and OoxmlPackage::open
    // rejects that length as TooLarge.
    return Result<QByteArray>::success(std::move(bytes));
}

template <class T>
Result<std::shared_ptr<const T>> sharedOfficeResult(Result<T> result)
{
    // The failure is passed on whole, so ooxmlFailureKind can still find its cause.
    if (const Failure *failure = result.failure())
        return Result<std::shared_ptr<const T>>::failure(*failure);
    return Result<std::shared_ptr<const T>>::success(
        std::make_shared<const T>(std::move(result).takeData()));
}

QCoro::Task<Result<std::shared_ptr<const DocxDocument>>> buildDocxDocument(Ref ref, QString path)
{
    Q_UNUSED(ref);
    // QtConcurrent::run stores its own copies of the arguments, so the worker does not depend on
    // this coroutine's frame.
    auto future = QtConcurrent::run(loadDocxFile, path, OoxmlLimits{});
    Result<DocxDocument> result = co_await std::move(future);
    // Logging comes before the return because that moves the result away.
    if (const Failure *failure = result.failure())
        devWarn(lcOfficeDocuments(), u"DocumentViewer",
                u"Document parse failed: "_s + failureLogText(*failure));
    co_return sharedOfficeResult(std::move(result));
}

QCoro::Task<Result<std::shared_ptr<const SpreadsheetWorkbook>>> buildSpreadsheet(Ref ref,
                                                                                 QString path)
{
    Q_UNUSED(ref);
    auto future = QtConcurrent::run(loadXlsxFile, path, OoxmlLimits{});
    Result<SpreadsheetWorkbook> result = co_await std::move(future);
    if (const Failure *failure = result.failure())
        devWarn(lcOfficeDocuments(), u"DocumentViewer",
                u"Workbook parse failed: "_s + failureLogText(*failure));
    co_return sharedOfficeResult(std::move(result));
}

} // namespace

Result<DocxDocument> loadDocxFile(QString path, OoxmlLimits limits)
{
    Result<QByteArray> bytes = readOfficeFile(path, limits);
    if (const Failure *failure = bytes.failure())
        return Result<DocxDocument>::failure(*failure);
    // The same limits go on to the parser, which needs the part and total caps as well.
    return parseDocxBytes(std::move(bytes).takeData(), limits);
}

Result<SpreadsheetWorkbook> loadXlsxFile(QString path, OoxmlLimits limits)
{
    Result<QByteArray> bytes = readOfficeFile(path, limits);
    if (const Failure *failure = bytes.failure())
        return Result<SpreadsheetWorkbook>::failure(*failure);
    return parseXlsxBytes(std::move(bytes).takeData(), limits);
}

const FutureProvider<std::shared_ptr<const DocxDocument>>::family<QString> docxDocumentProvider{
    buildDocxDocument, kAutoDispose};
const FutureProvider<std::shared_ptr<const SpreadsheetWorkbook>>::family<QString>
    spreadsheetProvider{buildSpreadsheet, kAutoDispose};

} // namespace tavrin
