/*
 * Runs the programming frame's two buttons on shared state. Load File opens a .BIN dialog,
 * measures the chosen file and records its path and length in the image state, and enables Program
 * only when that succeeds. Program/Stop always requests a link check and brings the setting grid
 * forward. The button's caption then picks the branch: Program checks the port and frame length,
 * stamps the image info and arms the programmer; Stop cancels the run.
 */
#include "link/programming/ProgramButtons.h"

#include "image/ImageFileIO.h"
#include "image/ImagePreparation.h"

#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace devlink {

const char* const kLoadImageFilter = "File(*.BIN)|*.BIN";

QString LoadStartFolder(const QString& nodeProgramFile)
{
    // An empty name, or one that is not an existing file (a folder, say), gives no start folder.
    if (nodeProgramFile.isEmpty() || !QFileInfo(nodeProgramFile).isFile()) return {};
    // Both separators are searched and the larger index is the last one; lastIndexOf gives -1 when
    // a separator is absent. For "C:\prog\a.bin" the cut is 7, giving "C:\prog".
    const qsizetype cut = std::max(nodeProgramFile.lastIndexOf(QLatin1Char('\\')),
                                   nodeProgramFile.lastIndexOf(QLatin1Char('/')));
    // A bare file name with no separator also gives no start folder.
    return cut < 0 ? QString() : nodeProgramFile.left(cut);
}

ProgramButtons::ProgramButtons(EngineState& engine, ChipProgrammer& programmer,
                                 image::ImageState& image, params::ParamState& params,
                                 SerialPort& port, ProgrammingView& view, common::Dialogs& dialogs,
                                 const common::AppEnvironment& environment)
    : engine_(engine), programmer_(programmer), image_(image), params_(params), port_(port),
      view_(view), dialogs_(dialogs), environment_(environment)
{
}

void ProgramButtons::Command3_Click()
{
    // Enabled again by the engine's next tick with the port open.
    view_.SetCommand3Enabled(false);
    const QString chosen = dialogs_.OpenFileName(QString(), QString::fromLatin1(kLoadImageFilter),
                                                 LoadStartFolder(view_.NodeProgramFile()));
    // A name that FileNameUsable rejects drops any earlier image and disables Program; the run is
    // still cancelled below.
    if (!image::FileNameUsable(chosen)) {
        ForgetImage();
    } else if (!TakeImageFile(chosen)) {
        view_.SetCommand3Enabled(true);
        image_.ImageLen = 0;
        return;
    }
    // Both other outcomes reset the progress bar to the image's caption and cancel any running
    // operation, with false where Stop passes true.
    ShowProgress(view_, image_.ImageFile, 0);
    programmer_.CancelRun(false);
}

void ProgramButtons::ForgetImage()
{
    image_.ImageFile.clear();
    image_.ImageLen = 0;
    view_.SetCommand4Enabled(false);
}

bool ProgramButtons::TakeImageFile(const QString& chosen)
{
    const auto length = image::MeasureFile(chosen);
    // A failed measurement, or a length over the int32 maximum, is refused so that the cast below
    // cannot wrap.
    if (!length || *length > std::numeric_limits<int32_t>::max()) return false;
    image_.ImageLen = static_cast<int32_t>(*length);
    image_.ImageFile = chosen;
    view_.AppendLog(QStringLiteral(" File path：") + image_.ImageFile);
    view_.AppendLog(QStringLiteral(" File size：") + QString::number(image_.ImageLen) +
                    QStringLiteral("(Byte)"));
    view_.SetCommand4Enabled(true);
    return true;
}

void ProgramButtons::Command4_Click()
{
    // The link check is requested, and the grid shown, on every click, whether it programs or
    // stops.
    engine_.Request(OpLinkCheck);
    view_.ShowSettingGrid();
    // Any caption other than the program caption counts as Stop.
    if (view_.Command4Caption() == QLatin1String(kProgramCaption))
        Program();
    else
        Stop();
}

void ProgramButtons::Program()
{
    ShowProgress(view_, image_.ImageFile, 0);
    // A closed port ends the click silently, with the progress bar already reset and nothing
    // logged.
    if (!PortIsOpen()) return;
    // The frame length must be a whole number dividing 1024: "16" passes, "100" is refused.
    if (!FrameLength(view_.FrameLengthText())) {
        view_.AppendLog(QString::fromLatin1(kFrameLengthErrorText));
        return;
    }
    const image::PrepareOptions options{view_.CurrSet(), view_.OrderNumber(),
                                        environment_.now().date()};
    // Any result other than PrepOk logs the file error and leaves the run unarmed.
    if (image::StampImageInfo(image_.ImageFile, options, params_, image_, engine_.ImageInfo) !=
        image::PrepOk) {
        view_.AppendLog(QString::fromLatin1(kFileOpenErrorText));
        return;
    }
    // Arming is reached only after the port, frame length and stamping have all passed.
    programmer_.ArmRun();
}

void ProgramButtons::Stop()
{
    programmer_.CancelRun(true);
    ShowProgress(view_, image_.ImageFile, 0);
    view_.AppendLog(QStringLiteral(" Cancel program"));
}

bool ProgramButtons::PortIsOpen() const
{
    // A SerialError thrown while asking about the port counts as a closed port.
    try {
        return port_.PortOpen();
    } catch (const SerialError&) {
        return false;
    }
}

}  // namespace devlink
