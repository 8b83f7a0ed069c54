#pragma once

#include "core/types/result.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

namespace tavrin {

/// One report of the platform's capture watch.
struct CaptureSnapshot {
    bool screenshotTaken = false;
    bool recording = false;

    bool operator==(const CaptureSnapshot &) const = default;
};

/// The operating system's screen-capture protection for the application's
/// windows. Each operation may fail; the snapshot stream is the signals below.
class ScreenCaptureProtection : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~ScreenCaptureProtection() override;

    /// Whether the system really keeps windows out of captures.
    [[nodiscard]] virtual bool isEnforced() const = 0;

    [[nodiscard]] virtual QCoro::Task<VoidResult> blockCapture() = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult> restoreCapture() = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult> startScreenshotDetection() = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult> stopScreenshotDetection() = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult> startRecordingDetection() = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult> stopRecordingDetection() = 0;

Q_SIGNALS:
    void snapshot(tavrin::CaptureSnapshot snapshot);
    void streamFailed(const QString &error);
    void streamClosed();
};

/// Platforms without capture protection (Linux desktops): every operation succeeds
/// and does nothing, and no snapshot ever arrives.
class UnsupportedScreenCaptureProtection final : public ScreenCaptureProtection {
    Q_OBJECT

public:
    using ScreenCaptureProtection::ScreenCaptureProtection;

    [[nodiscard]] bool isEnforced() const override { return false; }
    [[nodiscard]] QCoro::Task<VoidResult> blockCapture() override;
    [[nodiscard]] QCoro::Task<VoidResult> restoreCapture() override;
    [[nodiscard]] QCoro::Task<VoidResult> startScreenshotDetection() override;
    [[nodiscard]] QCoro::Task<VoidResult> stopScreenshotDetection() override;
    [[nodiscard]] QCoro::Task<VoidResult> startRecordingDetection() override;
    [[nodiscard]] QCoro::Task<VoidResult> stopRecordingDetection() override;
};

} // namespace tavrin
