/*
 * Gives the do-nothing protection its operations, coroutines that finish without waiting. The
 * result is ready when the call returns, so a caller awaiting it goes straight on, and because it
 * is a success ScreenCaptureGuard logs no failed step and runs the same sequence here as
 * elsewhere.
 */
#include "utils/screen_capture/screen_capture_protection.h"

namespace tavrin {

ScreenCaptureProtection::~ScreenCaptureProtection() = default;

QCoro::Task<VoidResult> UnsupportedScreenCaptureProtection::blockCapture()
{
    co_return VoidResult::success();
}

QCoro::Task<VoidResult> UnsupportedScreenCaptureProtection::restoreCapture()
{
    co_return VoidResult::success();
}

QCoro::Task<VoidResult> UnsupportedScreenCaptureProtection::startScreenshotDetection()
{
    co_return VoidResult::success();
}

QCoro::Task<VoidResult> UnsupportedScreenCaptureProtection::stopScreenshotDetection()
{
    co_return VoidResult::success();
}

QCoro::Task<VoidResult> UnsupportedScreenCaptureProtection::startRecordingDetection()
{
    co_return VoidResult::success();
}

QCoro::Task<VoidResult> UnsupportedScreenCaptureProtection::stopRecordingDetection()
{
    co_return VoidResult::success();
}

} // namespace tavrin

#include "moc_screen_capture_protection.cpp"
