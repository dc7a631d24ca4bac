#include "Zentrovia/settings/SettingsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "Zentrovia/controls/CStaticEx.h"
#include "Zentrovia/settings/CHotKeyEdit.h"
#include "Zentrovia/settings/FolderEdit.h"

namespace {

// A link's plain text, kept while its label shows the anchor.
constexpr const char* kLinkTextProperty = "linkText";

}  // namespace

SettingsPage::SettingsPage(QWidget* parent)
    : QWidget(parent), units_(DialogUnits::DialogFont(kPagePointSize), this) {
    setFont(DialogUnits::DialogFont(kPagePointSize));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

bool SettingsPage::WriteSettings(SettingsAccess&) { return true; }

void SettingsPage::ApplyToRunningWindows(CZentroviaDlg&) {}

void SettingsPage::Place(QWidget* control, const QRect& units) const {
    control->setGeometry(units_.ToPixels(units));
}

void SettingsPage::CreateControls(std::span<const PageControl> layout) {
    for (const PageControl& control : layout) {
        QWidget* widget = CreateControl(control);
        Place(widget, QRect(control.x, control.y, control.width, control.height));
        if (control.id != 0) controls_[control.id] = widget;
    }
}

QWidget* SettingsPage::CreateControl(const PageControl& control) {
    const QString text = QString::fromUtf8(control.text);
    switch (control.kind) {
        case PageControlKind::SectionTitle: return new CStaticEx(text, this);
        case PageControlKind::Label: return new QLabel(text, this);
        case PageControlKind::CheckBox: return new QCheckBox(text, this);
        case PageControlKind::RadioButton: return new QRadioButton(text, this);
        case PageControlKind::PushButton: return new QPushButton(text, this);
        case PageControlKind::DropDownList: return new QComboBox(this);
        case PageControlKind::FolderEdit: return new FolderEdit(this);
        case PageControlKind::HotKey: return new CHotKeyEdit(this);
        case PageControlKind::Link: {
            auto* link = new QLabel(text, this);
            link->setProperty(kLinkTextProperty, text);
            link->setOpenExternalLinks(true);
            return link;
        }
    }
    return new QWidget(this);
}

void SettingsPage::SetLinkTarget(int id, const QString& url, const QString& completion) {
    auto* link = Control<QLabel>(id);
    if (link == nullptr) return;
    const QString text = link->property(kLinkTextProperty).toString() + completion;
    link->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped()));
}
