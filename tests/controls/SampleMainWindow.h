#pragma once

#include "Zentrovia/controls/CAnimation.h"
#include "Zentrovia/controls/CButtonEx.h"
#include "Zentrovia/controls/CCheckButtonEx.h"
#include "Zentrovia/controls/CDialogBase.h"
#include "Zentrovia/controls/CProgressbar.h"

// A window laid out like the main window (475 x 440, its background and its ten drawn controls); skin
// paths are relative to the current directory.
class SampleMainWindow : public CDialogBase {
public:
    SampleMainWindow() : CDialogBase(QStringLiteral("ImageRes/main.png")) {
        eye.CreateIn(this, 3008, false, 149, 132, 323, 280, QString(),
                     QStringLiteral("ImageRes/main_eye.png"));
        eye.frameCount = 13;
        close.CreateIn(this, 3000, false, 420, 2, 450, 32, QString(),
                       QStringLiteral("ImageRes/main_close.png"));
        minimise.CreateIn(this, 3001, false, 390, 2, 420, 32, QString(),
                          QStringLiteral("ImageRes/main_min.png"));
        settings.CreateIn(this, 3002, false, 360, 2, 390, 32, QString(),
                          QStringLiteral("ImageRes/main_set.png"));
        lock.CreateIn(this, 3003, false, 33, 357, 227, 385, QString(),
                      QStringLiteral("ImageRes/main_clock.png"));
        gpu.CreateIn(this, 3005, false, 249, 357, 443, 385, QString(),
                     QStringLiteral("ImageRes/main_gpu.png"));
        clockSettings.CreateIn(this, 3006, false, 33, 395, 227, 423, QString(),
                               QStringLiteral("ImageRes/main_custmize.png"));
        monitor.CreateIn(this, 3007, false, 249, 395, 443, 423, QString(),
                         QStringLiteral("ImageRes/main_monitor.png"));
        left.CreateIn(this, 2001, false, 51, 73, 61, 329, QString(),
                      QStringLiteral("ImageRes/main_probarleft.png"));
        left.SetScaleX(74);
        left.SetScaleMax(2500);
        left.value = 1620;
        right.CreateIn(this, 2002, false, 415, 73, 425, 329, QString(),
                       QStringLiteral("ImageRes/main_probargight.png"));
        right.SetScaleX(372);
        right.SetScaleMax(100);
        right.value = 47;
    }

    CAnimation eye;
    CButtonEx close;
    CButtonEx minimise;
    CButtonEx settings;
    CCheckButtonEx lock;
    CButtonEx gpu;
    CButtonEx clockSettings;
    CButtonEx monitor;
    CProgressbar left;
    CProgressbar right;
};
