#include <gtest/gtest.h>

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <functional>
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

// Qt's raster engine blends through another vector-instruction path on another processor, so a picture drawn
// there differs from the committed one in the last level of a few edge pixels (seen: one level, in 69 of the
// eye strip's 334,776 pixels and in 3 of the 2,700 of each glyph button). A real change to the generator
// moves an edge or a colour: pixels then differ by far more than a few levels, or by a little in many places.
// Compared premultiplied, so that the colour of a nearly transparent pixel weighs no more than it shows.
constexpr int kAntiAliasLevels = 8;            // per channel, of 255: a margin over the level seen
constexpr double kAntiAliasPixelShare = 0.01;  // of a picture's pixels, but never fewer than the next
constexpr int kAntiAliasPixelsAtLeast = 10;

struct PictureDifference {
    int differingPixels = 0;
    int largestChannelDifference = 0;
};

PictureDifference Compare(const QImage& drawn, const QImage& committed) {
    const QImage a = drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = committed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    PictureDifference difference;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (p == q) continue;
            ++difference.differingPixels;
            for (const int channel : {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                      std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))})
                difference.largestChannelDifference = std::max(difference.largestChannelDifference, channel);
        }
    }
    return difference;
}

// Empty when the pictures differ only as anti-aliasing does; else what differs.
std::string AntiAliasingMismatch(const QImage& drawn, const QImage& committed) {
    if (drawn.size() != committed.size()) return "the sizes differ";
    const PictureDifference difference = Compare(drawn, committed);
    const int pixels = committed.width() * committed.height();
    const int allowedPixels =
        std::max(kAntiAliasPixelsAtLeast, static_cast<int>(pixels * kAntiAliasPixelShare));
    if (difference.largestChannelDifference <= kAntiAliasLevels &&
        difference.differingPixels <= allowedPixels)
        return {};
    return std::to_string(difference.differingPixels) + " of " + std::to_string(pixels) +
           " pixels differ, by up to " + std::to_string(difference.largestChannelDifference) + " levels";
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
        ASSERT_FALSE(drawn.isNull());
        EXPECT_EQ(AntiAliasingMismatch(drawn, LoadSkinImage(SkinPath(file.name))), "");
    }
    QImageReader animation(SkinPath("Progressbar.gif"));
    EXPECT_EQ(QDir(frames).entryList({"progress_*.png"}, QDir::Files).size(), animation.imageCount());
}

// Altered copies of a committed glyph button: only a last-level change in a few pixels passes as
// anti-aliasing.
TEST(SkinGenerator, ToleranceLetsAntiAliasingThroughButNotARealChange) {
    const QImage committed = LoadSkinImage(SkinPath("main_close.png")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(committed.isNull());
    const auto oneLevelOffAtFewEdges = [](QImage& image) {
        int changed = 0;
        for (int x = 0; x < image.width() && changed < 3; ++x) {
            const QRgb p = image.pixel(x, 15);
            if (qAlpha(p) < 255 || qRed(p) == 255) continue;
            image.setPixel(x, 15, qRgba(qRed(p) + 1, qGreen(p), qBlue(p), qAlpha(p)));
            ++changed;
        }
    };
    const auto movedOnePixelRight = [](QImage& image) {
        const QImage original = image.copy();
        QPainter(&image).drawImage(1, 0, original);
    };
    const auto darkerEverywhere = [](QImage& image) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                image.setPixel(x, y,
                               qRgba(std::max(qRed(p) - 3, 0), std::max(qGreen(p) - 3, 0),
                                     std::max(qBlue(p) - 3, 0), qAlpha(p)));
            }
        }
    };
    const auto oneDotAdded = [](QImage& image) { QPainter(&image).fillRect(14, 14, 2, 2, Qt::white); };
    const struct {
        const char* change;
        std::function<void(QImage&)> alter;
        bool passes;
    } cases[] = {{"one level off in three edge pixels", oneLevelOffAtFewEdges, true},
                 {"the picture moved one pixel right", movedOnePixelRight, false},
                 {"every colour three levels darker", darkerEverywhere, false},
                 {"a 2 x 2 dot added", oneDotAdded, false}};
    for (const auto& c : cases) {
        QImage altered = committed.copy();
        c.alter(altered);
        ASSERT_NE(altered, committed) << c.change;
        EXPECT_EQ(AntiAliasingMismatch(altered, committed).empty(), c.passes) << c.change;
    }
}

}  // namespace
