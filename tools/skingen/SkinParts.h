#pragma once

class SkinOutput;

// Each writes the images of one window (or one family of controls) into the output folder.
void WriteMainWindowSkin(SkinOutput& output);
void WriteMonitorWindowSkin(SkinOutput& output);
void WriteSliderSkin(SkinOutput& output);
void WriteClockWindowSkin(SkinOutput& output);
void WriteVoltageWindowSkin(SkinOutput& output);
void WriteGpuInfoSkin(SkinOutput& output);
// Draws the skin preview from main-window files already written to the output folder.
void WriteSkinPreview(SkinOutput& output);
// Writes the updater's animation frames as progress_NN.png into framesFolder.
bool WriteUpdaterFrames(const QString& framesFolder);
