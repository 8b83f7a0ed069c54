#include "shared/message_body/delta_content_layout.h"

#include "shared/theme/app_theme.h"

namespace tavrin {

struct DeltaContentLayout::Data {
    DeltaLayoutKey key;
    Form form = Form::Plain;
    QSizeF size;
    int lineCount = 0;
    bool elided = false;
    QString text;
    QList<DeltaLinkArea> links;
    QList<DeltaChipArea> chips;
};

DeltaContentLayout::DeltaContentLayout(std::unique_ptr<Data> data)
    : d(std::move(data))
{
}
DeltaContentLayout::~DeltaContentLayout() = default;

std::shared_ptr<const DeltaContentLayout> DeltaContentLayout::build(const DeltaLayoutKey &key,
                                                                    const AppTheme &)
{
    auto data = std::make_unique<Data>();
    data->key = key;
    data->text = key.text;
    return std::shared_ptr<const DeltaContentLayout>(new DeltaContentLayout(std::move(data)));
}

const DeltaLayoutKey &DeltaContentLayout::key() const
{
    return d->key;
}
DeltaContentLayout::Form DeltaContentLayout::form() const
{
    return d->form;
}
QSizeF DeltaContentLayout::size() const
{
    return d->size;
}
int DeltaContentLayout::lineCount() const
{
    return d->lineCount;
}
bool DeltaContentLayout::isElided() const
{
    return d->elided;
}
const QString &DeltaContentLayout::text() const
{
    return d->text;
}
const QList<DeltaLinkArea> &DeltaContentLayout::links() const
{
    return d->links;
}
const QList<DeltaChipArea> &DeltaContentLayout::chips() const
{
    return d->chips;
}
QString DeltaContentLayout::copyText(DeltaTextRange range) const
{
    return d->text.mid(range.from(), range.to() - range.from());
}
QString DeltaContentLayout::copyText() const
{
    return d->text;
}
DeltaTextRange DeltaContentLayout::wordAt(int position) const
{
    return {position, position};
}
DeltaHit DeltaContentLayout::hitTest(QPointF) const
{
    return {};
}
void DeltaContentLayout::paint(QPainter &, QPointF, const DeltaPaintState &, const AppTheme &) const
{
}
std::size_t DeltaContentLayout::memoryCost() const
{
    return sizeof(Data) + std::size_t(d->text.size()) * 2;
}

struct DeltaContentLayoutCache::Impl {
    std::size_t cap;
};

DeltaContentLayoutCache::DeltaContentLayoutCache(std::size_t memoryCap)
    : d(std::make_unique<Impl>(Impl{memoryCap}))
{
}
DeltaContentLayoutCache::~DeltaContentLayoutCache() = default;
DeltaLayoutPtr DeltaContentLayoutCache::layoutFor(const DeltaLayoutKey &key)
{
    return DeltaContentLayout::build(key, AppTheme::lightTheme());
}
DeltaLayoutPtr DeltaContentLayoutCache::layoutFor(const DeltaContentInputs &inputs,
                                                  const DeltaContentEnvironment &environment,
                                                  int width)
{
    return layoutFor(DeltaLayoutKey::of(inputs, environment, width));
}
std::size_t DeltaContentLayoutCache::memoryUsed() const
{
    return 0;
}
std::size_t DeltaContentLayoutCache::memoryCap() const
{
    return d->cap;
}
int DeltaContentLayoutCache::count() const
{
    return 0;
}
quint64 DeltaContentLayoutCache::hits() const
{
    return 0;
}
quint64 DeltaContentLayoutCache::misses() const
{
    return 0;
}
void DeltaContentLayoutCache::clear() {}

} // namespace tavrin
