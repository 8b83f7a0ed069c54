#pragma once

#include "core/state/subscription.h"
#include "shared/states/view_binding.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace tavrin {

class CommonButton;
class CommonTextField;
class ProviderContainer;
struct AiProvider;

/// The connection sheet: one tile per provider, at most one expanded. An
/// expanded tile takes a key in a hidden field and tests it ("Test", or
/// "Update" for a connected provider, which replaces its key); the key goes
/// to the service once and is cleared from the field when saved. A refused
/// key stays in the hidden field for correction until the sheet closes.
class AiProviderConnectSheet final : public QWidget {
    Q_OBJECT
public:
    explicit AiProviderConnectSheet(ProviderContainer &container, QWidget *parent = nullptr);
    ~AiProviderConnectSheet() override;

    /// Opens the sheet, with `providerId`'s tile expanded when given (else
    /// the tile expanded last): from the right at 35 % of a wide window,
    /// else from the bottom. Completes when it closes.
    [[nodiscard]] static QCoro::Task<> show(ProviderContainer &container, QWidget *context,
                                            std::optional<QString> providerId = std::nullopt);

    [[nodiscard]] QAbstractButton *tileHeader(const QString &provider) const;
    [[nodiscard]] CommonTextField *keyField(const QString &provider) const;
    [[nodiscard]] CommonButton *keyButton(const QString &provider) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Tile {
        QWidget *frame = nullptr;
        QAbstractButton *header = nullptr;
        QWidget *body = nullptr;
        CommonTextField *field = nullptr;
        CommonButton *button = nullptr;
    };

    void render();
    void rebuildTiles(const QList<AiProvider> &providers);
    void refreshTile(const QString &provider, const AiProvider &entry);
    void toggle(const QString &provider);
    [[nodiscard]] QCoro::Task<> submit(QString provider);

    ProviderContainer &m_container;
    QWidget *m_tilesHost;
    QStringList m_order;
    QHash<QString, Tile> m_tiles;
    ViewBinding m_binding;
};

} // namespace tavrin
