#pragma once

#include <QString>
#include <QWidget>

// Section title of the settings pages: a real child window, white text on a red band.
class CStaticEx : public QWidget {
public:
    explicit CStaticEx(const QString& text = QString(), QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    // Where the text is drawn, left-aligned and clipped.
    QRect TextRect() const { return rect().adjusted(5, 0, -5, 0); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};
