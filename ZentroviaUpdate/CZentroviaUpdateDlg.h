#pragma once

#include <QDialog>
#include <QImage>
#include <QTimer>
#include <atomic>
#include <thread>

#include "update/UpdateProcedure.h"

class QLabel;

// The updater's one window: a status line and the progress animation while UpdateWorker runs on its own
// thread. The window closes only through the worker's close request; Enter and Escape do nothing, and the
// window manager's close cancels the update while it waits for the program or downloads.
class CZentroviaUpdateDlg : public QDialog, private UpdaterWindow {
public:
    static constexpr int kAnimationPeriodMs = 50;
    static constexpr const char* kAnimationFile = "ImageRes/Progressbar.gif";
    static constexpr const char* kStartingText = "在线升级程序开启";
    static constexpr const char* kFailureText = "Upgrade fails";

    explicit CZentroviaUpdateDlg(UpdaterSetup setup, QWidget* parent = nullptr);
    ~CZentroviaUpdateDlg() override;

    int FrameIndex() const { return frameIndex_; }
    QString StatusText() const;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetStatusText(const std::string& text) override;
    void ShowUpgradeFails() override;
    void RequestClose() override;
    void AnimationStep();

    UpdaterSetup setup_;
    QLabel* status_;
    QTimer animationTimer_;
    QImage frame_;
    int frameIndex_ = 0;
    bool workerStarted_ = false;
    std::atomic<bool> workerDone_{false};
    std::atomic<bool> cancel_{false};
    std::thread worker_;
};
