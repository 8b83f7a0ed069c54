#include "features/member/presentation/confidentiality_activation_side_sheet.h"

#include "core/state/provider_container.h"
#include "features/member/domain/confidentiality_activation.h"
#include "features/member/presentation/member_metrics.h"
#include "features/member/presentation/member_view_parts.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/common_switch.h"
#include "shared/controls/side_sheet_back_header.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/screen_size_util.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kConfidentialityNavWidth = 80;
constexpr int kConfidentialityNavHeight = 33;

QCoro::Task<> confidentialityDone()
{
    co_return;
}

/// The page dots: the current page in the accent colour.
class ConfidentialityPageDots final : public QWidget {
public:
    ConfidentialityPageDots(int index, int count, QWidget *parent)
        : QWidget(parent)
        , m_index(index)
        , m_count(count)
    {
        setFixedSize(count * memberMetrics(theme()).stepDotPitch,
                     memberMetrics(theme()).stepDotsHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < m_count; ++i) {
            QColor dot = t.colors.brand;
            if (i != m_index)
                dot.setAlphaF(0.25);
            painter.setPen(Qt::NoPen);
            painter.setBrush(dot);
            painter.drawEllipse(QRectF(i * 12 + 3, 2, 6, 6));
        }
    }

private:
    int m_index;
    int m_count;
};

} // namespace

QList<ConfidentialityIntroPage> confidentialityIntroPages(const QWidget *context, bool confidential,
                                                          bool captureBlocked)
{
    const auto pick = [context](const QString &english, const QString &burmese) {
        return member_view::pick(context, english, burmese);
    };
    QList<ConfidentialityIntroPage> pages;
    if (captureBlocked) {
        pages.append(
            {confidential ? pick(u"Screenshots are permanently restricted"_s,
                                 u"ဖန်သားပြင်ဓာတ်ပုံရိုက်ခြင်းကို အပြီးတိုင် ကန့်သတ်ထားပါသည်"_s)
                          : pick(u"Screenshots will be permanently restricted"_s,
                                 u"ဖန်သားပြင်ဓာတ်ပုံရိုက်ခြင်းကို အပြီးတိုင် ကန့်သတ်ပါမည်"_s),
             pick(u"To keep your private conversations safe and confidential, screen capture is "
                  u"permanently turned off for private messages. This helps make sure nothing is "
                  u"shared without your permission."_s,
                  u"သင့်ကိုယ်ပိုင်စကားဝိုင်းများကို လုံခြုံစွာ လျှို့ဝှက်ထားနိုင်ရန် ကိုယ်ပိုင်မက်ဆေ့ချ်များအတွက် "
                  u"ဖန်သားပြင်ရိုက်ကူးခြင်းကို အပြီးတိုင် ပိတ်ထားပါသည်။ သင့်ခွင့်ပြုချက်မရှိဘဲ မည်သည့်အရာမျှ "
                  u"မျှဝေခြင်းမရှိစေရန် ကူညီပေးပါသည်။"_s),
             u"assets/svgs/confidentiality_screenshot_illustration.svg"_s, 0.555});
    } else {
        // This system cannot keep its windows out of captures: say what holds.
        pages.append(
            {confidential ? pick(u"Every screen carries the viewer's name"_s,
                                 u"မျက်နှာပြင်တိုင်းတွင် ကြည့်ရှုသူ၏အမည် ပါရှိပါသည်"_s)
                          : pick(u"Every screen will carry the viewer's name"_s,
                                 u"မျက်နှာပြင်တိုင်းတွင် ကြည့်ရှုသူ၏အမည် ပါရှိပါမည်"_s),
             pick(u"This device cannot block screen captures. Instead, every screen of this chat "
                  u"carries a watermark with the name of the person viewing it, so any capture "
                  u"shows who took it."_s,
                  u"ဤစက်သည် ဖန်သားပြင်ရိုက်ကူးခြင်းကို မပိတ်ဆို့နိုင်ပါ။ ယင်းအစား ဤစကားဝိုင်း၏ "
                  u"မျက်နှာပြင်တိုင်းတွင် ကြည့်ရှုနေသူ၏အမည်ပါသော ရေစာ ပါရှိသဖြင့် မည်သည့်ရိုက်ကူးမှုမဆို "
                  u"မည်သူရိုက်ယူသည်ကို ပြသပါသည်။"_s),
             u"assets/svgs/confidentiality_screenshot_illustration.svg"_s, 0.555});
    }
    // Nothing here is end-to-end encrypted: the page says only what is enforced.
    pages.append({confidential ? pick(u"Images and files can no longer be downloaded"_s,
                                      u"ပုံများနှင့် ဖိုင်များကို ဒေါင်းလုဒ်လုပ်၍ မရတော့ပါ"_s)
                               : pick(u"Images and files cannot be downloaded"_s,
                                      u"ပုံများနှင့် ဖိုင်များကို ဒေါင်းလုဒ်လုပ်၍ မရပါ"_s),
                  pick(u"To prevent leaks, images and PDF files sent in this chat cannot be "
                       u"downloaded, and everything shown in it carries a watermark with the "
                       u"viewer's name."_s,
                       u"ပေါက်ကြားမှုကို ကာကွယ်ရန် ဤစကားဝိုင်းတွင် ပို့ထားသော ပုံများနှင့် PDF ဖိုင်များကို "
                       u"ဒေါင်းလုဒ်လုပ်၍ မရဘဲ ပြသထားသမျှတွင် ကြည့်ရှုသူ၏အမည်ပါသော ရေစာ ပါရှိပါသည်။"_s),
                  u"assets/svgs/confidentiality_encryption_illustration.svg"_s, 0.508});
    pages.append({confidential ? pick(u"Watermarks are already applied throughout the chat"_s,
                                      u"စကားဝိုင်းတစ်ခုလုံးတွင် ရေစာများ ထည့်ပြီးဖြစ်ပါသည်"_s)
                               : pick(u"Watermarks appear throughout the chat"_s,
                                      u"စကားဝိုင်းတစ်ခုလုံးတွင် ရေစာများ ပေါ်ပါမည်"_s),
                  pick(u"Every image, file and message you share or receive in this chat "
                       u"automatically carries a watermark. This protects your content and makes "
                       u"ownership clear."_s,
                       u"ဤစကားဝိုင်းတွင် သင်မျှဝေသော သို့မဟုတ် လက်ခံရရှိသော ပုံ၊ ဖိုင်နှင့် မက်ဆေ့ချ်တိုင်းတွင် "
                       u"ရေစာ အလိုအလျောက် ပါရှိပါသည်။ ၎င်းက သင့်အကြောင်းအရာကို ကာကွယ်ပြီး ပိုင်ဆိုင်မှုကို "
                       u"ရှင်းလင်းစေပါသည်။"_s),
                  u"assets/svgs/confidentiality_watermark_illustration.svg"_s, 0.422});
    pages.append({confidential
                      ? pick(u"Secret Chat Mode is confirmed"_s, u"လျှို့ဝှက်စကားဝိုင်းမုဒ်ကို အတည်ပြုပြီးပါပြီ"_s)
                      : pick(u"Confirm Secret Chat Mode"_s, u"လျှို့ဝှက်စကားဝိုင်းမုဒ်ကို အတည်ပြုပါ"_s),
                  pick(u"Once Secret Chat Mode is switched on, it can never be switched off again "
                       u"for this chat. The decision is permanent and cannot be reversed. It is "
                       u"meant to keep your privacy at the highest level."_s,
                       u"လျှို့ဝှက်စကားဝိုင်းမုဒ်ကို ဖွင့်ပြီးသည်နှင့် ဤစကားဝိုင်းအတွက် ထပ်မံပိတ်၍ မရတော့ပါ။ "
                       u"ဤဆုံးဖြတ်ချက်သည် အပြီးတိုင်ဖြစ်ပြီး ပြန်ပြောင်း၍ မရပါ။ သင့်ကိုယ်ရေးလုံခြုံမှုကို "
                       u"အမြင့်ဆုံးအဆင့်တွင် ထားရန် ရည်ရွယ်ပါသည်။"_s),
                  u"assets/svgs/confidentiality_secret_mode_illustration.svg"_s, 0.405});
    return pages;
}

ConfidentialityActivationSideSheet::ConfidentialityActivationSideSheet(ProviderContainer &container,
                                                                       QString slug,
                                                                       QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_slug(std::move(slug))
    , m_body(nullptr)
{
    setObjectName(u"confidentialitySheet"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    column->addWidget(new SideSheetBackHeader(std::nullopt, {}, nullptr, this));
    auto *body = new QWidget(this);
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(theme().spacing.xxl, theme().spacing.lg, theme().spacing.xxl,
                               theme().spacing.xxl);
    m_body->setSpacing(memberMetrics(theme()).sectionGap);
    column->addWidget(body, 1);
    m_stepSub =
        m_container.listen(confidentialityIntroStepProvider(m_slug), [this](int) { render(); });
    m_confidentialSub = m_container.listen(memberConversationConfidentialProvider(m_slug),
                                           [this](bool) { render(); });
    m_stateSub = m_container.listen(
        confidentialityActivationProvider(m_slug),
        [this](const ConfidentialityActivationState &state) {
            if (state.error && state.error != m_lastError) {
                AppToast::Options toast;
                toast.isError = true;
                toast.subtitle = *state.error;
                AppToast::show(member_view::pick(this, u"Failed to activate Confidentiality"_s,
                                                 u"လျှို့ဝှက်မုဒ်ကို ဖွင့်၍ မရပါ"_s),
                               toast);
            }
            m_lastError = state.error;
            render();
        });
    render();
}

ConfidentialityActivationSideSheet::~ConfidentialityActivationSideSheet() = default;

void ConfidentialityActivationSideSheet::render()
{
    member_view::clear(m_body);
    const AppTheme &t = theme();
    const bool confidential = m_container.read(memberConversationConfidentialProvider(m_slug));
    const QList<ConfidentialityIntroPage> pages = confidentialityIntroPages(
        this, confidential, m_container.read(screenCaptureBlockedProvider));
    const int last = int(pages.size()) - 1;
    const int index =
        std::clamp(m_container.read(confidentialityIntroStepProvider(m_slug)), 0, last);
    const ConfidentialityIntroPage &page = pages.at(index);
    m_body->addStretch(1);
    const int side = int((width() > 0 ? width() - 48 : 372) * page.widthFraction);
    auto *picture = new CommonSvg(page.illustration, QSize(side, side), std::nullopt, this);
    m_body->addWidget(picture, 0, Qt::AlignHCenter);
    QFont titleFont = t.font(t.text.titleLarge.withWeight(QFont::Bold));
    QLabel *title = member_view::label(page.title, titleFont, t.colors.primaryText, this);
    title->setObjectName(u"confidentialityTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    m_body->addWidget(title);
    QLabel *text = member_view::label(page.body, t.font(t.text.bodyMedium), t.hintColor, this);
    text->setObjectName(u"confidentialityBody"_s);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    m_body->addWidget(text);
    m_body->addWidget(new ConfidentialityPageDots(index, int(pages.size()), this), 0,
                      Qt::AlignHCenter);
    m_body->addStretch(1);

    auto *nav = new QHBoxLayout;
    nav->setSpacing(t.spacing.md);
    nav->addStretch(1);
    ProviderContainer *container = &m_container;
    const QString slug = m_slug;
    const auto setStep = [container, slug](int step) {
        container->read(confidentialityIntroStepProvider(slug).notifier()).setState(step);
    };
    const auto outlined = [this](const QString &label, const QString &name,
                                 std::function<void()> action) {
        CommonOutlinedButton::Options options;
        options.label = label;
        options.width = kConfidentialityNavWidth;
        options.height = kConfidentialityNavHeight;
        auto *button = new CommonOutlinedButton(options, std::move(action), this);
        button->setObjectName(name);
        return button;
    };
    if (index > 0)
        nav->addWidget(outlined(member_view::pick(this, u"Back"_s, u"နောက်သို့"_s),
                                u"confidentialityBack"_s,
                                [setStep, index] { setStep(index - 1); }));
    if (index == 0 && !confidential)
        nav->addWidget(outlined(member_view::pick(this, u"Skip"_s, u"ကျော်ရန်"_s),
                                u"confidentialitySkip"_s, [setStep, last] { setStep(last); }));
    if (index < last) {
        CommonButton::Options next;
        next.label = member_view::pick(this, u"Next"_s, u"ရှေ့သို့"_s);
        next.width = kConfidentialityNavWidth;
        next.height = kConfidentialityNavHeight;
        auto *button = new CommonButton(
            next,
            [setStep, index] {
                setStep(index + 1);
                return confidentialityDone();
            },
            this);
        button->setObjectName(u"confidentialityNext"_s);
        nav->addWidget(button);
    }
    nav->addStretch(1);
    m_body->addLayout(nav);

    if (index == last && !confidential) {
        auto *row = new QWidget(this);
        row->setObjectName(u"confidentialityActivateRow"_s);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(memberMetrics(theme()).noticePadding);
        line->addWidget(new CommonSvg(u"assets/svgs/padlock_icon.svg"_s,
                                      QSize(t.iconSize.md, t.iconSize.md), t.colors.brand, row));
        line->addWidget(member_view::label(member_view::pick(this, u"Confidentiality Activate"_s,
                                                             u"လျှို့ဝှက်မုဒ် ဖွင့်ရန်"_s),
                                           t.font(t.text.bodyMedium), t.colors.primaryText, row),
                        1);
        if (m_container.read(confidentialityActivationProvider(m_slug)).activating) {
            QLabel *busy = member_view::label(u"…"_s, t.font(t.text.bodyMedium), t.hintColor, row);
            busy->setObjectName(u"confidentialityActivating"_s);
            line->addWidget(busy);
        } else {
            QPointer<ConfidentialityActivationSideSheet> sheet(this);
            // The switch always stands off: turning it asks first.
            auto *toggle = new CommonSwitch(
                false,
                [sheet](bool) {
                    if (sheet)
                        QCoro::connect(sheet->confirmAndActivate(), sheet.data(), [] {});
                },
                row);
            toggle->setObjectName(u"confidentialitySwitch"_s);
            line->addWidget(toggle);
        }
        m_body->addWidget(row);
    }
}

QCoro::Task<> ConfidentialityActivationSideSheet::confirmAndActivate()
{
    QPointer<ConfidentialityActivationSideSheet> sheet(this);
    ConfirmDialogOptions options;
    options.showCancel = false;
    options.width = 355;
    auto asking = showCommonConfirmDialog(
        this,
        member_view::pick(this, u"Are you sure you want to permanently enable Confidentiality?"_s,
                          u"လျှို့ဝှက်မုဒ်ကို အပြီးတိုင် ဖွင့်မှာ သေချာပါသလား?"_s),
        QString(), member_view::pick(this, u"Confirm"_s, u"အတည်ပြုမည်"_s), options);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !sheet)
        co_return;
    auto activating =
        sheet->m_container.read(confidentialityActivationProvider(sheet->m_slug).notifier())
            .activate();
    co_await std::move(activating);
}

void ConfidentialityActivationSideSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), theme().colors.tintedSurface);
}

QCoro::Task<> showConfidentialityActivationSideSheet(ProviderContainer &container, QWidget *context,
                                                     QString slug)
{
    if (!context)
        co_return;
    const qreal width = ScreenSizeUtil::isDesktopSize(context)
                            ? qreal(ConfidentialityActivationSideSheet::kDesktopWidth)
                            : qreal(ScreenSizeUtil::windowSize(context).width());
    auto shown = AppSideSheet::right(
        new ConfidentialityActivationSideSheet(container, std::move(slug)), context, width);
    co_await std::move(shown);
}

} // namespace tavrin

#include "moc_confidentiality_activation_side_sheet.cpp"
