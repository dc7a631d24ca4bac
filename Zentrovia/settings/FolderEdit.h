#pragma once

#include <QLineEdit>

// An edit box with a browse button that picks a folder; the text stays free to type, and is not checked.
class FolderEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit FolderEdit(QWidget* parent = nullptr);

    // What the browse button does: the folder dialog, starting at the current text.
    void Browse();
};
