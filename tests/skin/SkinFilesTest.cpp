#include <gtest/gtest.h>

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <set>
#include <string>
#include <vector>

namespace {

class QtGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "skin_tests";
        static char* argv[] = {name, nullptr};
        application_ = new QGuiApplication(argc, argv);
    }
    void TearDown() override { delete application_; }

private:
    QGuiApplication* application_ = nullptr;
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtGuiEnvironment);

struct SkinFile {
    const char* name;
    int frameWidth;  // the control's or window's width; a strip holds `frames` of them side by side
    int height;
    int frames;
};

// Every file the windows load, at the size of the rectangle it is drawn into.
const SkinFile kSkinFiles[] = {
    {"main.png", 475, 440, 1},
    {"zentrovia.png", 128, 128, 1},
    {"main_eye.png", 174, 148, 13},
    {"main_close.png", 30, 30, 3},
    {"main_min.png", 30, 30, 3},
    {"main_set.png", 30, 30, 3},
    {"main_clock.png", 194, 28, 3},
    {"main_gpu.png", 194, 28, 3},
    {"main_custmize.png", 194, 28, 3},
    {"main_monitor.png", 194, 28, 3},
    {"main_probarleft.png", 10, 256, 1},
    {"main_probargight.png", 10, 256, 1},
    {"monitor_main.png", 379, 672, 1},
    {"lockset_main.png", 379, 671, 1},
    {"lockset_close.png", 30, 30, 3},
    {"lockset_apply.png", 80, 27, 3},
    {"lockset_default.png", 80, 27, 3},
    {"lockset_cancel.png", 80, 27, 3},
    {"lockset_no.png", 52, 27, 3},
    {"lockset_off.png", 52, 27, 3},
    {"lockset_link.png", 13, 27, 3},
    {"lockset_voltage.png", 19, 93, 3},
    {"lockset_one.png", 17, 16, 3},
    {"lockset_two.png", 17, 16, 3},
    {"lockset_three.png", 17, 16, 3},
    {"lockset_save.png", 50, 16, 3},
    {"lockset_auto.png", 78, 27, 3},
    {"lockset_manual.png", 77, 27, 3},
    {"lockset_userdefine.png", 78, 27, 3},
    {"lockset_sliderfill.png", 241, 9, 1},
    {"lockset_slider.png", 9, 15, 1},
    {"lockset_arrowleft.png", 12, 12, 3},
    {"lockset_arrowright.png", 12, 12, 3},
    {"lockset_subfive.png", 19, 19, 3},
    {"lockset_subten.png", 23, 19, 3},
    {"lockset_addfive.png", 19, 19, 3},
    {"lockset_addten.png", 24, 19, 3},
    {"voltagesetdlg_main.png", 366, 288, 1},
    {"gpuinfo_main.png", 475, 238, 1},
    {"gpuinfo_vantorel.png", 217, 22, 3},
    {"gpuinfo_back.png", 102, 21, 3},
    {"Browse1.png", 256, 240, 1},
};

const char* const kWindowBackgrounds[] = {"main.png", "monitor_main.png", "lockset_main.png",
                                          "voltagesetdlg_main.png", "gpuinfo_main.png"};

QString SkinPath(const QString& name) { return QDir(SKIN_FOLDER).filePath(name); }

QImage LoadSkinImage(const QString& path) {
    QImageReader reader(path);
    return reader.read();
}

QImage Frame(const QImage& strip, const SkinFile& file, int index) {
    return strip.copy(index * file.frameWidth, 0, file.frameWidth, file.height);
}

TEST(SkinFiles, EveryFileDecodesAtItsControlsSize) {
    for (const SkinFile& file : kSkinFiles) {
        SCOPED_TRACE(file.name);
        const QImage image = LoadSkinImage(SkinPath(file.name));
        ASSERT_FALSE(image.isNull()) << "missing or undecodable";
        EXPECT_EQ(image.width(), file.frameWidth * file.frames);
        EXPECT_EQ(image.height(), file.height);
    }
}

TEST(SkinFiles, FolderHoldsExactlyTheListedFilesAndTheAnimation) {
    std::set<QString> expected = {"Progressbar.gif"};
    for (const SkinFile& file : kSkinFiles) expected.insert(file.name);
    const QStringList present = QDir(SKIN_FOLDER).entryList(QDir::Files);
    EXPECT_EQ(std::set<QString>(present.begin(), present.end()), expected);
}

// A strip whose frames look alike gives no feedback on hover or press, and a still eye does not animate.
TEST(SkinFiles, SuccessiveFramesOfEveryStripDiffer) {
    for (const SkinFile& file : kSkinFiles) {
        if (file.frames == 1) continue;
        SCOPED_TRACE(file.name);
        const QImage strip = LoadSkinImage(SkinPath(file.name));
        ASSERT_FALSE(strip.isNull());
        for (int index = 1; index < file.frames; ++index)
            EXPECT_NE(Frame(strip, file, index - 1), Frame(strip, file, index)) << "frame " << index;
    }
}

TEST(SkinFiles, WindowBackgroundsHaveTransparentCornersAndAnOpaqueBody) {
    for (const char* name : kWindowBackgrounds) {
        SCOPED_TRACE(name);
        const QImage image = LoadSkinImage(SkinPath(name)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull());
        const int right = image.width() - 1;
        const int bottom = image.height() - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
        EXPECT_EQ(qAlpha(image.pixel(image.width() / 3, image.height() / 2)), 255);
    }
}

TEST(SkinFiles, ProgressAnimationHasSeveralFramesOfOneSize) {
    QImageReader reader(SkinPath("Progressbar.gif"));
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    std::vector<QImage> frames;
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) frames.push_back(frame);
    ASSERT_GT(frames.size(), 1u);
    EXPECT_EQ(int(frames.size()), reader.imageCount());
    for (const QImage& frame : frames) EXPECT_EQ(frame.size(), frames.front().size());
    EXPECT_NE(frames[0], frames[1]);
}

TEST(SkinFont, ShippedFontRegistersACondensedFamily) {
    const int id = QFontDatabase::addApplicationFont(SKIN_FONT);
    ASSERT_GE(id, 0);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    EXPECT_TRUE(families.contains("DejaVu Sans Condensed")) << families.join(", ").toStdString();
    QFontDatabase::removeApplicationFont(id);
}

// The committed pictures must be what the generator draws now, or a change to it was never regenerated.
TEST(SkinGenerator, RedrawsTheCommittedPictures) {
    QTemporaryDir output;
    ASSERT_TRUE(output.isValid());
    const QString images = output.filePath("ImageRes");
    const QString frames = output.filePath("frames");
    QProcess generator;
    generator.start(SKINGEN, {images, SKIN_FONT, frames});
    ASSERT_TRUE(generator.waitForFinished(60000));
    ASSERT_EQ(generator.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();

    for (const SkinFile& file : kSkinFiles) {
        SCOPED_TRACE(file.name);
        const QImage drawn = LoadSkinImage(QDir(images).filePath(file.name));
        const QImage committed = LoadSkinImage(SkinPath(file.name));
        ASSERT_FALSE(drawn.isNull());
        EXPECT_EQ(drawn.convertToFormat(QImage::Format_ARGB32),
                  committed.convertToFormat(QImage::Format_ARGB32));
    }
    QImageReader animation(SkinPath("Progressbar.gif"));
    EXPECT_EQ(QDir(frames).entryList({"progress_*.png"}, QDir::Files).size(), animation.imageCount());
}

}  // namespace
