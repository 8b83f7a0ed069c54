/*
 * Defines socket logging categories that are on from info level up by default, so debug messages
 * need a filter rule.
 */
#include "core/socket/logging.h"

Q_LOGGING_CATEGORY(lcReverbService, "tavrin.socket.service", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSocketPayload, "tavrin.socket.payload", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSocketCheck, "tavrin.socket.check", QtInfoMsg)
Q_LOGGING_CATEGORY(lcReverbProvider, "tavrin.socket.provider", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSocketRouter, "tavrin.socket.router", QtInfoMsg)
