#include <gmock/gmock.h>

#include <functional>

#include "DialogFixture.h"
#include "TextRoom.h"
#include "frmAbout.h"
#include "frmOPTION.h"

namespace zent::test {
namespace {

using ::testing::IsEmpty;

// Every label, button, check box and header of the main window and its dialogs shows
// its whole text with the fonts that setup installs (a CJK fallback for the Japanese).
class TextRoomTest : public DialogTest {};

TEST_F(TextRoomTest, EveryTextOfTheMainWindowTheOptionsDialogAndTheAboutBoxHasTheRoomItNeeds) {
    start();
    core.Command4_Click();  // the status cells get their texts
    core.Timer1_Timer();
    window.refresh();
    window.showWindow();
    core.showAboutBox();
    ASSERT_NE(dialogs.aboutBox(), nullptr);
    struct Window {
        const char* name;
        std::function<QWidget*()> open;
    };
    const std::vector<Window> windows{
        {"main window", [this] { return static_cast<QWidget*>(&window); }},
        {"About box", [this] { return static_cast<QWidget*>(dialogs.aboutBox()); }},
        {"options dialog",
         [this] {
             core.cmdOPTION_Click();
             return static_cast<QWidget*>(dialogs.optionsDialog());
         }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        QWidget* shown = w.open();
        ASSERT_NE(shown, nullptr);
        EXPECT_THAT(textsWithoutRoom(*shown), IsEmpty());
    }
}

}  // namespace
}  // namespace zent::test
