// The reference for the main-window benchmark: a plain Qt window of the main window's size that does nothing.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("Zentrovia");
    window.resize(475, 440);
    window.show();
    return QApplication::exec();
}
