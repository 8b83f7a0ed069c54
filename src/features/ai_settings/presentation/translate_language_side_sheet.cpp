#include "features/ai_settings/presentation/translate_language_side_sheet.h"

#include "core/async/alive_guard.h"
#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/state/provider_container.h"
#include "features/ai_settings/domain/keyword_logging.h"
#include "features/ai_settings/presentation/translate_picker_metrics.h"
#include "features/auth/domain/session_environment.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_radio.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/elided_label.h"
#include "shared/fields/common_search_field.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/theme/theme_controller.h"
#include "utils/icons/my_svgs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kPickerLogName = u"TranslatePickerNotifier";

// One language: its flag, its name and the radio dot; a tap anywhere selects it.
class LanguageRow final : public QWidget {
public:
    LanguageRow(const TranslationLanguage &language, bool selected, std::function<void()> select,
                QWidget *parent)
        : QWidget(parent)
        , m_select(std::move(select))
    {
        const AppTheme &t = theme();
        const TranslatePickerMetrics m = translatePickerMetrics(t);
        setObjectName(u"translateLanguageRow"_s);
        setProperty("languageCode", language.code);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(m.rowHeight);
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(t.spacing.sm);
        line->addWidget(
            new CommonSvg(MySvgs::flagForLanguageCode(language.code), m.flag, std::nullopt, this));
        auto *name = new ElidedLabel(language.name, this);
        name->setTextFormat(Qt::PlainText);
        line->addWidget(name, 1);
        CommonRadio::Options radio;
        radio.value = language.code;
        radio.groupValue = selected ? QVariant(language.code) : QVariant();
        auto *dot = new CommonRadio(
            radio, [this](const QVariant &) { m_select(); }, this);
        dot->setObjectName(u"translateLanguageRadio"_s);
        line->addWidget(dot);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_select();
    }

private:
    std::function<void()> m_select;
};

std::optional<QString> rememberedCode(ProviderContainer &container)
{
    SharedPrefUtils *prefs = container.read(sessionPrefsProvider);
    const std::optional<QString> stored =
        prefs ? prefs->getString(kTranslateLanguageKey) : std::nullopt;
    if (!stored || stored->isEmpty())
        return std::nullopt;
    return stored;
}

QCoro::Task<> rememberCode(ProviderContainer *container, QString code)
{
    SharedPrefUtils *prefs = container->read(sessionPrefsProvider);
    bool saved = false;
    if (prefs) {
        auto saving = prefs->saveString(kTranslateLanguageKey, code);
        saved = co_await std::move(saving);
    }
    if (!saved)
        devLog(lcTranslation(), kPickerLogName,
               u"failed to persist translate language \""_s + code + u'"');
}

} // namespace

TranslateLanguageSideSheet::TranslateLanguageSideSheet(ProviderContainer &container, Submit submit,
                                                       std::optional<QString> title,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_submit(std::move(submit))
    , m_selected(rememberedCode(container))
{
    const AppTheme &t = theme();
    const TranslatePickerMetrics m = translatePickerMetrics(t);
    const AppLocalizations &l10n = AppLocalizations::of(parent ? parent : this);
    setObjectName(u"translateLanguageSheet"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(t.spacing.lg, t.spacing.lg, t.spacing.lg, t.spacing.lg);
    column->setSpacing(t.spacing.md);

    auto *header = new QHBoxLayout;
    if (title) {
        auto *heading = new ElidedLabel(*title, this);
        heading->setObjectName(u"translateLanguageTitle"_s);
        header->addWidget(heading, 1);
    } else {
        header->addStretch(1);
    }
    CommonButton *close = CommonButton::square(
        u"assets/svgs/cross_icon.svg"_s,
        [this]() -> QCoro::Task<> {
            if (Navigator *navigator = Navigator::of(this))
                navigator->popRoute(navigator->routeOf(this));
            co_return;
        },
        m.closeButton, std::nullopt, false, QString(), this);
    close->setObjectName(u"translateLanguageClose"_s);
    header->addWidget(close);
    column->addLayout(header);

    CommonSearchField::Options search;
    search.hintText = l10n.translatePickerSearchHint();
    search.onChanged = [this](const QString &text) { setQuery(text); };
    m_search = new CommonSearchField(search, this);
    m_search->setObjectName(u"translateLanguageSearch"_s);
    column->addWidget(m_search);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_list = new QWidget(scroll);
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(t.spacing.sm);
    scroll->setWidget(m_list);
    column->addWidget(scroll, 1);
    m_message = new QLabel(this);
    m_message->setObjectName(u"translateLanguageMessage"_s);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    column->addWidget(m_message);

    CommonButton::Options look;
    look.label = l10n.translatePickerSubmit();
    m_translate = new CommonButton(
        look, [this]() -> QCoro::Task<> { co_await this->submit(); }, this);
    m_translate->setObjectName(u"translateLanguageSubmit"_s);
    column->addWidget(m_translate);

    m_languagesSub = m_container.listen(
        translationLanguagesProvider,
        [this](const AsyncValue<QList<TranslationLanguage>> &languages) {
            showLanguages(languages);
        },
        FireImmediately::Yes);
}

TranslateLanguageSideSheet::~TranslateLanguageSideSheet() = default;

void TranslateLanguageSideSheet::showLanguages(
    const AsyncValue<QList<TranslationLanguage>> &languages)
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_loaded = languages.value() && !languages.isLoading();
    m_languages = languages.value() ? *languages.value() : QList<TranslationLanguage>();
    if (languages.hasError() && !languages.isLoading())
        m_message->setText(l10n.translatePickerLoadFailed());
    else
        m_message->clear();
    rebuildRows();
}

void TranslateLanguageSideSheet::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    rebuildRows();
}

void TranslateLanguageSideSheet::selectLanguage(const QString &code)
{
    if (m_selected == code)
        return;
    m_selected = code;
    rebuildRows();
}

void TranslateLanguageSideSheet::rebuildRows()
{
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *row = item->widget())
            row->deleteLater();
        delete item;
    }
    int shown = 0;
    for (const TranslationLanguage &language : std::as_const(m_languages)) {
        if (!language.matches(m_query))
            continue;
        ++shown;
        const QString code = language.code;
        m_rows->addWidget(new LanguageRow(
            language, m_selected == code, [this, code] { selectLanguage(code); }, m_list));
    }
    m_rows->addStretch(1);
    if (m_loaded && shown == 0)
        m_message->setText(AppLocalizations::of(this).translatePickerNoLanguages());
    else if (m_loaded)
        m_message->clear();
    refreshSubmit();
}

bool TranslateLanguageSideSheet::canSubmit() const
{
    if (!m_selected || m_selected->isEmpty() || !m_loaded)
        return false;
    for (const TranslationLanguage &language : m_languages) {
        if (language.code == *m_selected)
            return true;
    }
    return false;
}

void TranslateLanguageSideSheet::refreshSubmit()
{
    // The button's busy look sets its own enabled state: the rule comes last.
    m_translate->setLoading(m_submitting);
    m_translate->setEnabled(canSubmit() && !m_submitting);
}

QCoro::Task<> TranslateLanguageSideSheet::submit()
{
    if (!canSubmit() || m_submitting || !m_submit)
        co_return;
    const QString code = *m_selected;
    QPointer<TranslateLanguageSideSheet> self(this);
    ProviderContainer *container = &m_container;
    m_submitting = true;
    refreshSubmit();
    auto working = m_submit(code);
    const bool done = co_await std::move(working);
    if (!self)
        co_return;
    if (done) {
        auto remembering = rememberCode(container, code);
        co_await std::move(remembering);
    }
    if (!self)
        co_return;
    m_submitting = false;
    refreshSubmit();
    if (done) {
        if (Navigator *navigator = Navigator::of(this))
            navigator->popRoute(navigator->routeOf(this), QVariant(code));
    }
}

QCoro::Task<std::optional<QString>> TranslateLanguageSideSheet::open(QWidget *context,
                                                                     ProviderContainer &container,
                                                                     Submit submit,
                                                                     std::optional<QString> title)
{
    auto *sheet =
        new TranslateLanguageSideSheet(container, std::move(submit), std::move(title), context);
    AppSideSheet::AdaptiveOptions options;
    options.desktopWidth =
        translatePickerMetrics(theme()).desktopWidth * (context ? context->window()->width() : 0);
    options.sheetBorderRadius = theme().radius.sm;
    auto shown = AppSideSheet::adaptive(sheet, context, options);
    const std::optional<QVariant> result = co_await std::move(shown);
    if (!result || !result->canConvert<QString>())
        co_return std::nullopt;
    co_return result->toString();
}

} // namespace tavrin

#include "moc_translate_language_side_sheet.cpp"
