#pragma once

#include <QImage>
#include <QString>

class SkinOutput;

// Each writes the images of one window (or one family of controls) into the output folder.
void WriteMainWindowSkin(SkinOutput& output);
void WriteMonitorWindowSkin(SkinOutput& output);
void WriteSliderSkin(SkinOutput& output);
void WriteClockWindowSkin(SkinOutput& output);
void WriteVoltageWindowSkin(SkinOutput& output);
void WriteGpuInfoSkin(SkinOutput& output);
// The main window as it first shows: its background with every control in its idle frame.
QImage ComposeMainWindow();
// The small picture of the skin that the settings offer.
void WriteSkinPreview(SkinOutput& output);
// The application's icon for the desktop entry (zentrovia.png, 128 x 128).
void WriteApplicationIcon(SkinOutput& output);
// Writes the updater's animation frames as progress_NN.png into framesFolder.
bool WriteUpdaterFrames(const QString& framesFolder);
