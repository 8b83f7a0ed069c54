/*
 * Defines the document viewer's log category, debug messages off by default.
 */
#include "features/document_viewer/domain/logging.h"

Q_LOGGING_CATEGORY(lcDocumentViewer, "tavrin.document_viewer", QtInfoMsg)
