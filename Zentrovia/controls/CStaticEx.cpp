#include "Zentrovia/controls/CStaticEx.h"

#include <QPainter>

CStaticEx::CStaticEx(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {}

void CStaticEx::setText(const QString& text) {
    text_ = text;
    update();
}

void CStaticEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(192, 0, 0));
    painter.setPen(Qt::white);
    painter.drawText(TextRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}
