/*
 * Builds the interactive chat widgets in one window, opens the hover menu and the reactors list,
 * and saves a picture of the result. The window gets its colours and language before its children
 * are made, and the children are placed by hand because there is no layout. Opening the menu needs
 * a fixed order: show the window, send an enter event, find the button, click it. The checks along
 * the way guard the pointers used next; how it looks is left to the person viewing the picture.
 */
#include "features/chat/presentation/message_view/chat_report_message_bubble.h"
#include "features/chat/presentation/message_view/inline_message_editor.h"
#include "features/chat/presentation/message_view/message_reactions.h"
#include "features/chat/presentation/message_view/seen_by_content.h"

#include "core/time/fake_clock.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/theme/theme_controller.h"
#include "support/render_output.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// The interactive pieces open over their bubbles, for a person to look at.
class MessageViewWidgetGallery : public ::testing::TestWithParam<std::tuple<bool, const char *>> {
protected:
    // Puts the shared theme controller back to light, so the mode of this run does not reach later
    // tests.
    void TearDown() override { themeController().setMode(ThemeMode::Light); }
};

TEST_P(MessageViewWidgetGallery, RendersMenuEditorReactorsAndBanners)
{
    const auto &[dark, language] = GetParam();
    themeController().setMotionEnabled(false);
    themeController().setMode(dark ? ThemeMode::Dark : ThemeMode::Light);
    // Declared before the window because the bubbles keep a pointer to it: locals are destroyed in
    // reverse order, so the window and its children go first.
    FakeClock clock;
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, theme().colors.pageBackground);
    window.setPalette(pal);
    LocalizationScope scope(&window,
                            AppLocalizations::forLanguageCode(QString::fromLatin1(language)));
    window.resize(1400, 900);

    ChatMessage m;
    m.id = u"m1"_s;
    m.senderId = u"u2"_s;
    m.senderName = u"Ann Lee"_s;
    m.message = u"Can we move the review to Thursday?"_s;
    // The last reaction has an empty name, so the reactors list is also shown with a person it
    // cannot name.
    m.reactions = {{std::nullopt, u"👍"_s, u"u3"_s, u"Ben"_s, std::nullopt},
                   {std::nullopt, u"👍"_s, u"me"_s, u"Kyaw Zin"_s, std::nullopt},
                   {std::nullopt, u"❤"_s, u"u4"_s, QString(), std::nullopt}};
    // The handlers do nothing, as the picture needs the actions offered, not carried out. Reply,
    // forward, pin and delete also have a flag that is set beside the handler.
    BubbleActions a;
    a.onTick = [] {};
    a.onPickReaction = [](QPoint) {};
    a.onComment = [] {};
    a.showReplyAction = true;
    a.onReply = [] {};
    a.onBuzz = [](QPoint) {};
    a.showForwardAction = true;
    a.onForward = [] {};
    a.showPinAction = true;
    a.onPin = [] {};
    a.onSelect = [] {};
    a.showDeleteAction = true;
    a.onDelete = [] {};
    BubbleInputs in;
    // Has to agree with m.reactions by hand: two thumbs and one heart there, so 2 and 1 here.
    in.reactionCounts = {{u"👍"_s, 2}, {u"❤"_s, 1}};
    in.showAvatar = true;
    ChatReportMessageBubble::Options o{m, in, a, u"me"_s, {}, {}, &clock};
    auto *bubble = new ChatReportMessageBubble(o, &window);
    // Without a layout nobody asks the widget for its height, so it is computed for the same width
    // of 900 that it is given.
    bubble->setGeometry(20, 40, 900, bubble->heightForWidth(900));

    // Copied from m, then made the viewer's own. The text holds a mention token, so the editor
    // opens on a body that contains one.
    ChatMessage report = m;
    report.id = u"r1"_s;
    report.isMe = true;
    report.senderId = u"me"_s;
    report.message = u"Weekly report for @[Ann Lee](u2): numbers attached."_s;
    BubbleInputs editing;
    editing.isEditing = true;
    auto *editor =
        new ChatReportMessageBubble({report, editing, {}, u"me"_s, {}, {}, &clock}, &window);
    editor->setGeometry(0, 300, 1380, editor->heightForWidth(1380));

    ChatMessage quoted = m;
    auto *banner = new ReplyPreviewBanner(
        quoted, [] {}, &window);
    // 839 + 61 is 900, the window's height, so the banner sits flush with the bottom edge.
    banner->setGeometry(0, 839, 1400, 61);

    // Two people in the first list and one in the second; the numbers 2, 1 and 3 match those lists
    // and their sum. One name is left empty.
    auto *seen = new SeenByContent({{{u"u2"_s, u"Ann Lee"_s, std::nullopt, std::nullopt},
                                     {u"u3"_s, QString(), std::nullopt, std::nullopt}},
                                    {{u"u4"_s, u"Ben"_s, std::nullopt, std::nullopt}},
                                    2,
                                    1,
                                    3},
                                   &window);
    // A plain child widget does not paint its background by default, so the page colour would show
    // through without this.
    seen->setAutoFillBackground(true);
    QPalette sp = seen->palette();
    sp.setColor(QPalette::Window, theme().scheme.surface);
    seen->setPalette(sp);
    seen->setGeometry(960, 40, 380, 200);
    window.show();

    // Sent straight to the bubble, so the test does not depend on a real pointer. sendEvent
    // returns after delivery, which lets the next line check the result at once.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), bubble->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(bubble, &enter);
    ASSERT_TRUE(bubble->hoverActions());
    // Found by object name, so renaming the button breaks this step. The assertion stops the test
    // before a null button is clicked.
    auto *more = bubble->hoverActions()->findChild<QAbstractButton *>(u"moreButton"_s);
    ASSERT_TRUE(more);
    more->click();
    ASSERT_TRUE(bubble->hoverActions()->isMenuOpen());
    showMessageReactors(QPoint(600, 700), &window, messageReactors(m, u"me"_s));
    // Lets queued events, such as layout and paint requests from the opened pieces, run before the
    // picture is taken.
    QApplication::processEvents();

    const QString pngPath =
        test::renderOutputDir(u"message_view"_s) +
        u"/widgets_%1_%2.png"_s.arg(dark ? u"dark"_s : u"light"_s, QString::fromLatin1(language));
    // grab() renders the window with its child widgets; a separate top-level window would be
    // missing from the picture.
    ASSERT_TRUE(window.grab().save(pngPath));
}

// Runs light and dark in both languages, four pictures in all; the same two parts name the test
// and the file.
INSTANTIATE_TEST_SUITE_P(
    ThemesAndLanguages, MessageViewWidgetGallery,
    ::testing::Combine(::testing::Bool(), ::testing::Values("en", "my")),
    [](const ::testing::TestParamInfo<MessageViewWidgetGallery::ParamType> &row) {
        return std::string(std::get<0>(row.param) ? "dark_" : "light_") + std::get<1>(row.param);
    });

} // namespace
} // namespace tavrin
