#pragma once

#include "core/state/subscription.h"
#include "shared/tags/tag_vocabulary.h"

#include <QHash>
#include <QSet>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLineEdit;
class QVBoxLayout;
class QScrollArea;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;
class ProviderContainer;

/// The body of the tag picker, as the desktop menu or the bottom sheet: a
/// search-or-create field, "ALL TAGS", a ticked row per matching tag and,
/// when the search names no tag, "+ Create Tag". Each change is reported at
/// once with the chosen ids and the names the vocabulary knows.
class TagPickerPanel final : public QWidget {
    Q_OBJECT
public:
    enum class Form : quint8 { Menu, Sheet };
    using OnChanged = std::function<void(const QSet<QString> &, const QHash<QString, QString> &)>;

    struct Options {
        TagVocabulary vocabulary;
        QSet<QString> selectedIds;
        OnChanged onChanged;
        Form form = Form::Menu;
        /// The sheet's close icon.
        std::function<void()> onClose;
    };

    TagPickerPanel(ProviderContainer &container, Options options, QWidget *parent = nullptr);
    ~TagPickerPanel() override;

    [[nodiscard]] QLineEdit *searchInput() const { return m_input; }
    [[nodiscard]] QString query() const { return m_query; }
    /// The working choice, or the host's ids until the first frame.
    [[nodiscard]] QSet<QString> selection() const;
    /// Names of the rows shown, in order.
    [[nodiscard]] QStringList shownTags() const { return m_shown; }
    [[nodiscard]] bool showsCreateButton() const { return m_create != nullptr; }
    [[nodiscard]] bool showsEmptyNotice() const { return m_emptyNotice; }
    [[nodiscard]] CommonButton *createButton() const { return m_create; }
    /// The list's height cap (none in the sheet).
    [[nodiscard]] std::optional<int> listHeightCap() const;

    void toggle(const QString &id);
    [[nodiscard]] QCoro::Task<> createFromQuery(QString query);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void render();
    void publish(const QSet<QString> &ids);

    ProviderContainer &m_container;
    Options m_options;
    QList<Tag> m_tags;
    QString m_query;
    std::optional<QSet<QString>> m_working;
    QLineEdit *m_input;
    QVBoxLayout *m_listColumn;
    QScrollArea *m_scroll;
    QWidget *m_listBody = nullptr;
    QWidget *m_footer = nullptr;
    QVBoxLayout *m_column;
    CommonButton *m_create = nullptr;
    bool m_emptyNotice = false;
    QStringList m_shown;
    Subscription m_tagsSubscription;
};

} // namespace tavrin
