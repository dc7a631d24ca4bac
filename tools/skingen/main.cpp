// Draws every image of the skin into a folder:
//   skingen <ImageRes folder> <font file> <frames folder>
// The updater's animation frames go to the frames folder as PNGs; the build assembles them into the GIF.
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include "SkinOutput.h"
#include "SkinParts.h"
#include "SkinStyle.h"

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QTextStream errors(stderr);
    if (arguments.size() != 4) {
        errors << "usage: skingen <ImageRes folder> <font file> <frames folder>\n";
        return 2;
    }
    const QString imageFolder = arguments[1];
    const QString framesFolder = arguments[3];
    if (!QDir().mkpath(imageFolder) || !QDir().mkpath(framesFolder)) {
        errors << "skingen: cannot create the output folders\n";
        return 1;
    }
    // The captions must be drawn in the shipped font, never in whatever the system has.
    if (!LoadSkinFont(arguments[2])) {
        errors << "skingen: cannot load the font " << arguments[2] << "\n";
        return 1;
    }

    SkinOutput output(imageFolder);
    WriteMainWindowSkin(output);
    WriteMonitorWindowSkin(output);
    WriteSliderSkin(output);
    WriteClockWindowSkin(output);
    WriteVoltageWindowSkin(output);
    WriteGpuInfoSkin(output);
    WriteSkinPreview(output);
    WriteApplicationIcon(output);
    const bool framesWritten = WriteUpdaterFrames(framesFolder);
    return output.Failed() || !framesWritten ? 1 : 0;
}
