#pragma once

#include <QWidget>
#include <map>
#include <span>

#include "Zentrovia/settings/DialogUnits.h"

class CZentroviaDlg;
class SettingsAccess;

// The kinds of child controls a settings page is laid out from.
enum class PageControlKind {
    SectionTitle,  // CStaticEx
    Label,
    CheckBox,
    RadioButton,
    PushButton,
    DropDownList,  // a list without typing
    FolderEdit,    // an edit box with a browse button
    HotKey,        // CHotKeyEdit
    Link,          // opens its target (SetLinkTarget) with the desktop's default handler
};

// One control of a page as laid out in dialog units. `id` 0 for controls nothing refers to.
struct PageControl {
    int id;
    PageControlKind kind;
    const char* text;
    int x, y, width, height;
};

// A page of the settings dialog: a white child widget in the dialog's font at the page's point size, whose
// controls come from a layout table. The dialog's OK first lets every page write its rows into the one
// settings document, then hands each page's choices to the running windows.
class SettingsPage : public QWidget {
public:
    static constexpr int kPagePointSize = 8;

    explicit SettingsPage(QWidget* parent = nullptr);

    // Writes the page's rows into the opened document; false once a write failed (the access has then ended).
    virtual bool WriteSettings(SettingsAccess& settings);
    // Pushes the page's choices into the running windows, after the document was written.
    virtual void ApplyToRunningWindows(CZentroviaDlg& mainWindow);

    const DialogUnits& units() const { return units_; }

    // The control of that id, or null when the page has none or it is of another type.
    template <typename Widget>
    Widget* Control(int id) const {
        const auto found = controls_.find(id);
        return found == controls_.end() ? nullptr : qobject_cast<Widget*>(found->second);
    }

protected:
    // Gives `control` the rectangle `units`, in the page's dialog units.
    void Place(QWidget* control, const QRect& units) const;
    // Creates the table's controls in table order (which is also the keyboard order).
    void CreateControls(std::span<const PageControl> layout);
    // Makes the link control open `url`; `completion` is added to the laid-out text.
    void SetLinkTarget(int id, const QString& url, const QString& completion = QString());

private:
    QWidget* CreateControl(const PageControl& control);

    DialogUnits units_;
    std::map<int, QWidget*> controls_;
};
