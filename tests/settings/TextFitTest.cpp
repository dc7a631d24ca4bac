#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <cstdlib>

#include "Zentrovia/controls/CDialogBase.h"
#include "Zentrovia/controls/CStaticEx.h"
#include "Zentrovia/mainwindow/CGpuInfoDlg.h"
#include "Zentrovia/monitor/CMonitorDlg.h"
#include "Zentrovia/overclock/CClockSetDlg.h"
#include "Zentrovia/overclock/CVoltageSetDlg.h"
#include "Zentrovia/overclock/ClockWindowLayout.h"
#include "Zentrovia/settings/CSetDlg.h"
#include "platform/SkinFontResource.h"
#include "tests/settings/SettingsDialogSupport.h"

namespace {

// The suite runs once per resolution, named by TEXT_FIT_DPI: Qt takes it as the fonts' resolution, without
// its own scaling (so the fonts grow and nothing else does on its own), before the application is made.
const int kRunDpi = [] {
    const char* asked = std::getenv("TEXT_FIT_DPI");
    const QByteArray dpi = asked != nullptr ? QByteArray(asked) : QByteArray("96");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_FONT_DPI", dpi);
    return dpi.toInt();
}();

// One text as a window shows it: where it may be drawn and how wide it is in its own font.
struct ShownText {
    QString text;
    QRect box;  // in the window's coordinates, cut to what the window shows of the control
    int advance;
};

QString PlainText(const QLabel& label) {
    if (label.textFormat() == Qt::PlainText || !Qt::mightBeRichText(label.text())) return label.text();
    QTextDocument document;
    document.setHtml(label.text());
    return document.toPlainText();
}

// The part of `widget`'s rectangle `inner` that `window` shows: every parent up to it clips its children.
QRect ShownPart(const QWidget& widget, const QRect& inner, const QWidget& window) {
    QRect shown(widget.mapTo(&window, inner.topLeft()), inner.size());
    for (const QWidget* parent = widget.parentWidget(); parent != nullptr && parent != &window;
         parent = parent->parentWidget()) {
        shown &= QRect(parent->mapTo(&window, QPoint(0, 0)), parent->size());
    }
    return shown & window.rect();
}

// Where each kind of control draws its text, in its own coordinates; an empty rectangle for controls
// without text.
std::vector<std::pair<QString, QRect>> TextBoxes(const QWidget& widget) {
    if (const auto* title = dynamic_cast<const CStaticEx*>(&widget))
        return {{title->text(), title->TextRect()}};
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return {{PlainText(*label), label->contentsRect()}};
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QStyle::SubElement contents =
            qobject_cast<const QCheckBox*>(button)      ? QStyle::SE_CheckBoxContents
            : qobject_cast<const QRadioButton*>(button) ? QStyle::SE_RadioButtonContents
                                                        : QStyle::SE_PushButtonContents;
        return {{button->text(), button->style()->subElementRect(contents, &option, button)}};
    }
    if (const auto* list = qobject_cast<const QComboBox*>(&widget)) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        const QRect field =
            list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
        std::vector<std::pair<QString, QRect>> items;
        for (int i = 0; i < list->count(); ++i) items.emplace_back(list->itemText(i), field);
        return items;
    }
    return {};
}

// The texts of `part` and its children as `window` shows them.
std::vector<ShownText> TextsOf(const QWidget& part, const QWidget& window) {
    std::vector<const QWidget*> widgets = {&part};
    for (const QWidget* child : part.findChildren<const QWidget*>()) widgets.push_back(child);
    std::vector<ShownText> texts;
    for (const QWidget* widget : widgets) {
        for (const auto& [text, inner] : TextBoxes(*widget)) {
            if (text.trimmed().isEmpty()) continue;
            texts.push_back({text, ShownPart(*widget, inner, window),
                             QFontMetrics(widget->font()).horizontalAdvance(text)});
        }
    }
    return texts;
}

std::string Describe(const ShownText& shown, const QString& where, int dpi) {
    return "\"" + shown.text.toStdString() + "\" on " + where.toStdString() + " at " + std::to_string(dpi) +
           " dpi: " + std::to_string(shown.advance) + " pixels in a box of " +
           std::to_string(shown.box.width());
}

int ScreenDpi(const QWidget& window) { return qRound(window.screen()->logicalDotsPerInch()); }

// A paint device that keeps the texts drawn on it, each with the clip it was drawn under: the box a skinned
// window's control gives its text.
class TextRecorder : public QPaintDevice {
public:
    std::vector<ShownText> texts;

    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
            case PdmHeight: return 4096;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 96;
            case PdmDepth: return 32;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
            default: return 1;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(std::vector<ShownText>& texts) : QPaintEngine(AllFeatures), texts_(texts) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override {
            const QRect box =
                painter()->hasClipping() ? painter()->clipBoundingRect().toAlignedRect() : QRect();
            texts_.push_back({item.text(), box, QFontMetrics(item.font()).horizontalAdvance(item.text())});
        }
        Type type() const override { return User; }

    private:
        std::vector<ShownText>& texts_;
    };
    mutable Engine engine_{texts};
};

// Every text the window's drawn controls draw, each in the box it is clipped to.
std::vector<ShownText> DrawnTexts(CDialogBase& window) {
    TextRecorder recorder;
    for (CControls* control : window.controls) {
        if (control->showState != CControls::kShown) continue;
        QPainter painter(&recorder);
        control->Draw(painter);
    }
    return recorder.texts;
}

class TextFitTest : public ::testing::Test {
protected:
    SettingsDialogWorld world;
};

// The run's resolution is the screen's: the suite runs at 96 and at 144 dots per inch. Every text of every
// page of the settings dialog, and of the dialog itself, fits the box it is drawn in, and every tab shows
// without scroll arrows.
TEST_F(TextFitTest, EveryTextOfTheSettingsDialogFitsItsBox) {
    CSetDlg dialog(*world.mainWindow);
    dialog.show();
    const int dpi = ScreenDpi(dialog);
    QTabWidget& tabs = *dialog.tabControl();
    for (int tab = 0; tab < CSetDlg::kTabCount; ++tab) {
        tabs.setCurrentIndex(tab);
        for (const ShownText& shown : TextsOf(*tabs.widget(tab), dialog))
            EXPECT_LE(shown.advance, shown.box.width()) << Describe(shown, tabs.tabText(tab), dpi);
    }
    for (const QPushButton* button : dialog.findChildren<const QPushButton*>(Qt::FindDirectChildrenOnly)) {
        for (const ShownText& shown : TextsOf(*button, dialog))
            EXPECT_LE(shown.advance, shown.box.width()) << Describe(shown, "the dialog", dpi);
    }

    const QTabBar& bar = *tabs.tabBar();
    for (const QToolButton* arrow : bar.findChildren<const QToolButton*>())
        EXPECT_FALSE(arrow->isVisible()) << "scroll arrows at " << dpi << " dpi";
    for (int tab = 0; tab < bar.count(); ++tab) {
        EXPECT_TRUE(bar.rect().contains(bar.tabRect(tab)))
            << bar.tabText(tab).toStdString() << " at " << dpi << " dpi";
        EXPECT_LE(bar.fontMetrics().horizontalAdvance(bar.tabText(tab)), bar.tabRect(tab).width())
            << bar.tabText(tab).toStdString() << " at " << dpi << " dpi";
    }
}

// The run really is at the resolution it was started for, and a point of the dialog font is 1/72 inch.
TEST_F(TextFitTest, TheDialogFontFollowsTheScreenResolution) {
    CSetDlg dialog(*world.mainWindow);
    EXPECT_EQ(ScreenDpi(dialog), kRunDpi);
    const QFontInfo font(dialog.font());
    EXPECT_NEAR(font.pixelSize(), CSetDlg::kPointSize * ScreenDpi(dialog) / 72.0, 1.0);
}

// The skinned windows draw their texts in the skin font at pixel sizes: each fits the box it is clipped to.
TEST_F(TextFitTest, EveryTextOfTheSkinnedWindowsFitsItsBox) {
    ASSERT_TRUE(platform::AddSkinFont(SKIN_FONT_FILE));
    CZentroviaDlg& main = *world.mainWindow;
    main.OnInitDialog();
    CGpuInfoDlg gpuInfo(main);
    CClockSetDlg clock(&main, main.fanControl());
    clock.voltageButton.isChecked = true;  // the button's click rule
    clock.SendWindowMessage(platform::WM_COMMAND, clocklayout::kVoltageButton, 0);
    ASSERT_NE(clock.VoltageWindow(), nullptr);
    CMonitorDlg monitor(&main);
    const std::pair<CDialogBase*, const char*> windows[] = {{&main, "the main window"},
                                                            {&gpuInfo, "the GPU information"},
                                                            {&clock, "the clock window"},
                                                            {clock.VoltageWindow(), "the voltage window"},
                                                            {&monitor, "the monitor"}};
    for (const auto& [window, name] : windows) {
        const std::vector<ShownText> texts = DrawnTexts(*window);
        EXPECT_FALSE(texts.empty()) << name;
        for (const ShownText& shown : texts) {
            if (shown.text.trimmed().isEmpty()) continue;
            EXPECT_LE(shown.advance, shown.box.width()) << Describe(shown, name, 96);
        }
    }
}

}  // namespace
