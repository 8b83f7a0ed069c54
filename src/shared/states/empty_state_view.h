#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace tavrin {

/// A centred icon, title and optional subtitle for a list or page with
/// nothing in it.
class EmptyStateView final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString iconAsset;
        QString title;
        std::optional<QString> subtitle;
        int iconSize = 100;
        int gap = 16;
    };
    explicit EmptyStateView(Options options, QWidget *parent = nullptr);
    ~EmptyStateView() override;
};

} // namespace tavrin
