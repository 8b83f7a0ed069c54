/*
 * Defines the logging categories of the utility code, each under its own name so that a filter
 * rule can address it alone; with QtInfoMsg, debug messages stay off until a rule enables them.
 */
#include "utils/logging.h"

Q_LOGGING_CATEGORY(lcSaveFileUtil, "tavrin.utils.savefile", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRevealFileUtil, "tavrin.utils.revealfile", QtInfoMsg)
Q_LOGGING_CATEGORY(lcClipboardImageUtil, "tavrin.utils.clipboardimage", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStickerAssetUtil, "tavrin.utils.stickerasset", QtInfoMsg)
Q_LOGGING_CATEGORY(lcImageDownscaleUtil, "tavrin.utils.imagedownscale", QtInfoMsg)
Q_LOGGING_CATEGORY(lcScreenCaptureGuard, "tavrin.utils.screencapture", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNotificationPayload, "tavrin.utils.notifications", QtInfoMsg)
Q_LOGGING_CATEGORY(lcQuillDeltaParser, "tavrin.utils.quilldelta", QtInfoMsg)
Q_LOGGING_CATEGORY(lcScreenAwakeInhibitor, "tavrin.utils.screenawake", QtInfoMsg)
