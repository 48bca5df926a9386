// The port boxes, open and close, AutoDetect.
#include "main/WindowFixture.h"

#include "main/LogBox.h"
#include "main/ShapeControl.h"
#include "main/StatusBar.h"

#include "link/port/PortOpening.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QLabel>
#include <QPushButton>

namespace testmain {
namespace {

using common::MsgButtons;
using common::MsgIcon;

// Parity becomes a letter only when the box reads exactly "None", "Odd" or "Even". Any other text,
// including lower-case "even" and the empty string, drops the parity field, so the settings string
// has three fields instead of four.
TEST(PortOpeningTest, SettingsStringTakesTheParityLetterOfExactlyNoneOddEven)
{
    struct Case {
        const char* parity;
        const char* expected;
    } cases[] = {{"None", "57600,n,8,1"}, {"Odd", "57600,o,8,1"}, {"Even", "57600,e,8,1"},
                 {"even", "57600,8,1"},  {"", "57600,8,1"}};
    for (const Case& c : cases)
        EXPECT_EQ(devlink::SettingsString("57600", c.parity, "8", "1"), c.expected) << c.parity;
}

// The first three characters are skipped whatever they are, and the rest is read as a number.
// Spaces around it are accepted ("COM 7 " gives 7). Text of three characters or fewer, a rest that
// is not a number, and 99999 all give no port.
TEST(PortOpeningTest, PortNumberIsTheTextAfterTheThirdCharacter)
{
    EXPECT_EQ(devlink::PortNumberFromText("COM12"), 12);
    EXPECT_EQ(devlink::PortNumberFromText("XYZ4"), 4);
    EXPECT_EQ(devlink::PortNumberFromText("COM 7 "), 7);
    EXPECT_EQ(devlink::PortNumberFromText("COM"), std::nullopt);
    EXPECT_EQ(devlink::PortNumberFromText("C1"), std::nullopt);
    EXPECT_EQ(devlink::PortNumberFromText("COMx"), std::nullopt);
    EXPECT_EQ(devlink::PortNumberFromText("COM99999"), std::nullopt);
}

// Only the plain window fixture is used, so the port has no scripted replies here.
class WindowPortsTest : public WindowFixture {};

// The six boxes start as port, baud, parity, data bits, stop bits and frame length, and each has a
// fixed list size. The port list has 30 entries ending at COM30, and box 5's sixth entry is "16".
TEST_F(WindowPortsTest, StartUpFillsTheBoxesWithTheirListsAndStartValues)
{
    auto& form = Load();
    EXPECT_EQ(form.ComboSet[0]->count(), 30);
    EXPECT_EQ(form.ComboSet[0]->itemText(29), "COM30");
    EXPECT_EQ(form.ComboSet[0]->currentText(), "COM4");
    const char* starts[] = {"COM4", "57600", "None", "8", "1", "512"};
    const int counts[] = {30, 3, 3, 5, 2, 6};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(form.ComboSet[i]->currentText(), starts[i]) << i;
        EXPECT_EQ(form.ComboSet[i]->count(), counts[i]) << i;
    }
    EXPECT_EQ(form.ComboSet[5]->itemText(5), "16");
    EXPECT_EQ(form.Command2->text(), "OpenUart");
}

// "Even" is chosen before opening so the parity letter 'e' shows in the settings. The port records
// each property as it is set, so the expected list pins the exact order, from CommPort to
// RThreshold.
TEST_F(WindowPortsTest, OpenSetsThePropertiesInOrderAndShowsTheOpenPort)
{
    auto& form = Load();
    form.ComboSet[2]->setCurrentText("Even");
    form.Command2->click();
    EXPECT_TRUE(port.open);
    EXPECT_EQ(port.CommPort(), 4);
    EXPECT_EQ(port.Settings(), "57600,e,8,1");
    EXPECT_EQ(port.calls, QStringList({"CommPort", "Settings", "InputMode", "OutBufferSize",
                                       "OutBufferCount", "SThreshold", "InBufferCount", "InputLen",
                                       "InBufferSize", "RThreshold"}));
    EXPECT_EQ(form.Command2->text(), "CloseUart");
    // Green marks an open port. The tests below expect (255,0,0) after a close and (250,0,0) after
    // a refused open.
    EXPECT_EQ(form.Shape1->FillColor(), QColor(0, 255, 0));
    EXPECT_EQ(form.SB->Panel(1), "Serial uart has ben Opened");
    EXPECT_TRUE(dialogs.messages.empty());
}

// Every case gives the same single exclamation hint with an Ok button. The port stays closed, and
// the button and status panel keep their closed texts.
TEST_F(WindowPortsTest, OpenFailuresShowSerialPortErrorAndLeaveThePortClosed)
{
    struct Case {
        const char* portText;
        bool refuseSettings;
    } cases[] = {{"COM", false}, {"C1", false}, {"COM25", false}, {"COM4", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.portText);
        dialogs.messages.clear();
        auto& form = Load();
        // refuseSettings is set per case and cleared again before TearDown. TearDown is called by
        // hand so that each case loads its own window.
        port.refuseSettings = c.refuseSettings;
        form.ComboSet[0]->setCurrentText(c.portText);
        form.Command2_Click();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, "Serial port error！");
        EXPECT_EQ(dialogs.messages[0].title, "Hint");
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::Ok);
        EXPECT_FALSE(port.open);
        EXPECT_EQ(form.Command2->text(), "OpenUart");
        EXPECT_EQ(form.SB->Panel(1), "串口未打开");
        port.refuseSettings = false;
        TearDown();
    }
}

// Replaces the box's text by typing into it with the focus, as the user does.
void TypeInto(QComboBox* box, const QString& text)
{
    // Key events reach the line edit only while its window is active, so the helper waits for
    // activation and fails the test if it never comes.
    box->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(box->window()));
    box->lineEdit()->setFocus();
    // Ctrl+A then Delete clears the old text, and the new text is then typed key by key, giving
    // any completion of the box a chance to act.
    QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(box->lineEdit(), text);
}

// Typed text counts as it stands. "COM" and "C1" are not completed to a list entry and fail to
// open. "1" in the baud box gives baud 1. "even" drops the parity field. "1" in box 5 changes only
// the frame length.
TEST_F(WindowPortsTest, TypedTextCountsExactlyAsTypedWithoutCompletion)
{
    struct Case {
        int box;
        const char* typed;
        const char* settings;  // nullptr: the open fails
    } cases[] = {{0, "COM", nullptr},     {0, "C1", nullptr},        {1, "1", "1,n,8,1"},
                 {2, "even", "57600,8,1"}, {5, "1", "57600,n,8,1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box << " " << c.typed);
        dialogs.messages.clear();
        auto& form = Load();
        TypeInto(form.ComboSet[c.box], c.typed);
        EXPECT_EQ(form.ComboSet[c.box]->currentText(), c.typed);
        form.Command2->click();
        if (c.settings) {
            EXPECT_TRUE(port.open);
            EXPECT_EQ(port.Settings(), c.settings);
        } else {
            EXPECT_EQ(dialogs.MessageTexts(), QStringList({"Serial port error！"}));
            EXPECT_FALSE(port.open);
        }
        // Only box 5 feeds FrameLengthText, so every other case keeps the start value 512.
        EXPECT_EQ(form.FrameLengthText(), c.box == 5 ? c.typed : "512");
        // The port is closed by hand so the next case does not start from an open port.
        port.SetPortOpen(false);
        TearDown();
    }
}

// failClose makes the second click's close fail. The label and the green fill stay as they were,
// so the window changes to the closed state only after a close succeeds.
TEST_F(WindowPortsTest, ACloseThatFailsIsReportedAndKeepsTheOpenState)
{
    auto& form = Load();
    form.Command2_Click();
    port.failClose = true;
    form.Command2_Click();
    EXPECT_EQ(dialogs.MessageTexts(), QStringList({"Serial port error！"}));
    EXPECT_EQ(form.Command2->text(), "CloseUart");
    EXPECT_EQ(form.Shape1->FillColor(), QColor(0, 255, 0));
}

// With the port already open, the message quotes the port text that was chosen plus an error
// number. It has no title and no icon, and the fill turns to (250,0,0) rather than green.
TEST_F(WindowPortsTest, APortAlreadyOpenIsReportedWithoutIconUnderTheDefaultTitle)
{
    auto& form = Load();
    port.open = true;
    form.ComboSet[0]->setCurrentText("COM12");
    form.Command2_Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The message names the port asked for, not always COM3.
    EXPECT_EQ(dialogs.messages[0].text, "Cann't connect to COM12,The Error No. is0");
    EXPECT_EQ(dialogs.messages[0].title, "");
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::None);
    EXPECT_EQ(form.Command2->text(), "OpenUart");
    EXPECT_EQ(form.Shape1->FillColor(), QColor(250, 0, 0));
}

// Editing the frame-length box alone closes the open port, sets the closed status text and leaves
// the log box empty.
TEST_F(WindowPortsTest, ChangingAnyBoxWhileOpenClosesThePort)
{
    auto& form = Load();
    form.Command2_Click();
    ASSERT_TRUE(port.open);
    form.ComboSet[5]->setEditText("256");
    EXPECT_FALSE(port.open);
    EXPECT_EQ(form.SB->Panel(1), "Serial uart has ben closed");
    EXPECT_EQ(form.Command2->text(), "OpenUart");
    EXPECT_EQ(form.Shape1->FillColor(), QColor(255, 0, 0));
    EXPECT_TRUE(form.RTB->Text().isEmpty());
}

// Programming is set up by hand: an image path, the Stop label, ProgRun at 1, an OpProgram request
// and a visible progress label.
TEST_F(WindowPortsTest, ClosingDuringProgrammingCancelsTheRun)
{
    auto& form = Load();
    form.Command2_Click();
    state.image.ImageFile = "/bin/image.BIN";
    form.Command4->setText("Stop");
    state.engine.ProgRun = 1;
    state.engine.Request(devlink::OpProgram);
    form.ShowProgress(0.5);
    ASSERT_FALSE(form.PersLab->isHidden());

    // The close cancels the run. It writes one timestamped log line, restores the Program label
    // and turns the request back to OpLinkCheck. It also clears ProgRun, hides the progress label
    // and shows the image path in InfLab.
    form.Command2->click();
    EXPECT_EQ(form.RTB->Text(), "2026/12/9 8:05:03 Cancel program\r\n");
    EXPECT_EQ(form.Command4->text(), "Program");
    EXPECT_EQ(state.engine.Requested(), devlink::OpLinkCheck);
    EXPECT_EQ(state.engine.ProgRun, 0);
    EXPECT_TRUE(form.PersLab->isHidden());
    EXPECT_EQ(form.InfLab->text(), "/bin/image.BIN");
}

// port.open is cleared behind the window's back, as if the device vanished. The second click still
// resets the button and the red fill but writes no status text, so the panel keeps the text set
// just before.
TEST_F(WindowPortsTest, ClosingAPortThatVanishedResetsWithoutStatusText)
{
    auto& form = Load();
    form.Command2_Click();
    port.open = false;  // the device went away
    form.SB->SetPanel(1, "Link failure！");
    form.Command2_Click();
    EXPECT_EQ(form.SB->Panel(1), "Link failure！");
    EXPECT_EQ(form.Command2->text(), "OpenUart");
    EXPECT_EQ(form.Shape1->FillColor(), QColor(255, 0, 0));
}

// Of the openable ports 3, 7 and 21, only COM3 and COM7 are listed, and the first one found
// becomes current. The port opened first ends closed. Because Command4 read Stop, one cancel line
// is logged and the Program label comes back, all without a dialog.
TEST_F(WindowPortsTest, AutoDetectListsTheOpenablePortsUpToTwentyAndCancelsBurning)
{
    auto& form = Load();
    form.Command2_Click();
    port.openable = {3, 7, 21};
    form.Command4->setText("Stop");
    form.Command1->click();
    EXPECT_FALSE(port.open);
    EXPECT_EQ(form.ComboSet[0]->count(), 2);
    EXPECT_EQ(form.ComboSet[0]->itemText(0), "COM3");
    EXPECT_EQ(form.ComboSet[0]->itemText(1), "COM7");
    EXPECT_EQ(form.ComboSet[0]->currentText(), "COM3");
    EXPECT_EQ(form.Command2->text(), "OpenUart");
    EXPECT_EQ(form.Shape1->FillColor(), QColor(255, 0, 0));
    EXPECT_EQ(form.RTB->Text(), "2026/12/9 8:05:03 Cancel burning\r\n");
    EXPECT_EQ(form.Command4->text(), "Program");
    EXPECT_TRUE(dialogs.messages.empty());
}

// With nothing openable, the old 30 entries are removed and the list stays empty, again without a
// dialog.
TEST_F(WindowPortsTest, AutoDetectWithNoPortLeavesAnEmptyList)
{
    auto& form = Load();
    port.openable.clear();
    form.Command1_Click();
    EXPECT_EQ(form.ComboSet[0]->count(), 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace testmain
