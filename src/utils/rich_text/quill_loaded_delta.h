#pragma once

#include "utils/rich_text/quill_delta.h"

#include <QByteArray>

#include <functional>
#include <optional>

class QTextDocument;

namespace tavrin {

/// What a document built from operations saves as, kept on the document until
/// its first change, so that saving an untouched document does not read it
/// back. Any change forgets it: QTextDocument::contentsChanged fires for text,
/// format, list and undo changes alike, with or without a layout. Only a save
/// made inside an edit block that is still open could see it stale, and no
/// caller saves there.
/// `ops` are the operations as read; they are merged at the first ask, so that
/// documents that are only shown pay for no more than keeping them.
void keepLoadedOps(QTextDocument &document, QList<DeltaOp> ops);
/// The delta kept for `document`; none once it changed or when none was kept.
const Delta *loadedDelta(const QTextDocument &document);
/// The kept delta's canonical JSON, written at the first ask.
std::optional<QByteArray> loadedDeltaJson(const QTextDocument &document);
/// Runs `change`, which must leave what the document saves as it is (the
/// editor's line styling), keeping the kept delta through it.
void changeKeepingLoadedDelta(QTextDocument &document, const std::function<void()> &change);
/// The kept operations, merged or as read (they save alike), shared and not
/// merged here; none once the document changed or when none was kept.
std::optional<QList<DeltaOp>> loadedOps(const QTextDocument &document);

} // namespace tavrin
