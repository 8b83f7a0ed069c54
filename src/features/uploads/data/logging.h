/*
 * Declares the upload log categories so that several sources share them.
 */
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcQxUploader)
Q_DECLARE_LOGGING_CATEGORY(lcFileUploadRepo)
