// The reference for the main-window benchmark: a plain Qt window of the main window's size that does nothing.
// It shows a line of text, so that its first frame can be told from an empty window.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QLabel window("idle");
    window.setWindowTitle("Zentrovia");
    window.resize(475, 440);
    window.show();
    return QApplication::exec();
}
