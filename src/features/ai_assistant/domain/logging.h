/*
 * Declares the log categories that the assistant's sources share.
 */
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAskConversation)
Q_DECLARE_LOGGING_CATEGORY(lcLlmConversation)
Q_DECLARE_LOGGING_CATEGORY(lcLlmHistories)
