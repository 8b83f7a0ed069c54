#pragma once

#include "shared/states/view_binding.h"

#include <QWidget>

namespace tavrin {

/// What the message area shows in place of a list with no rows: the centred
/// spinner while the conversation's first page loads, else "No messages yet"
/// with its picture (centred on desktop windows; on narrower ones hanging
/// from the top, 150 above the window's middle and at least 16 down).
class ChatMessagesPlaceholder final : public QWidget {
    Q_OBJECT
public:
    enum class Kind : quint8 { None, Loading, Empty };

    explicit ChatMessagesPlaceholder(QWidget *parent = nullptr);
    ~ChatMessagesPlaceholder() override;

    /// None hides it.
    void setKind(Kind kind);
    [[nodiscard]] Kind kind() const { return m_kind; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();

    Kind m_kind = Kind::None;
    QWidget *m_loading = nullptr;
    QWidget *m_empty = nullptr;
    /// Last: the theme and the language build the view again.
    ViewBinding m_binding;
};

} // namespace tavrin
