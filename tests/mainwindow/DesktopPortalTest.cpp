// The desktop portal's client against the tests' stand-in portal on a private session bus: finding the
// portal, binding the shortcut, the screenshot request, and what each kind of bad answer leads to.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <optional>

#include "platform/DesktopPortal.h"
#include "platform/PortalReplies.h"
#include "platform/PortalScreenshot.h"
#include "platform/PortalShortcut.h"
#include "tests/support/StandInPortal.h"

using namespace platform::portal;
using namespace std::chrono_literals;

namespace {

using Environment = PortalTestEnvironment<QCoreApplication>;
const auto* const environment = ::testing::AddGlobalTestEnvironment(new Environment);

struct Search {
    bool done = false;
    std::optional<DesktopPortal> portal;
    std::string whyNot;
};

Search FindPortal(QObject& context) {
    Search search;
    FindDesktopPortal(&context, 2s, [&](std::optional<DesktopPortal> portal, const std::string& whyNot) {
        search = {true, std::move(portal), whyNot};
    });
    EXPECT_TRUE(SpinUntil([&] { return search.done; }));
    return search;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(DesktopPortalTest, APortalIsUsedOnlyWithBothInterfaces) {
    QObject context;
    {
        const Search none = FindPortal(context);
        EXPECT_FALSE(none.portal);
        EXPECT_NE(none.whyNot.find("ServiceUnknown"), std::string::npos) << none.whyNot;
    }
    struct Case {
        std::vector<std::string> options;
        bool found;
    };
    for (const Case& c :
         {Case{{}, true}, Case{{"--without", kShortcutsInterface}, false},
          Case{{"--without", kScreenshotInterface}, false}, Case{{"--properties", "hang"}, false}}) {
        SCOPED_TRACE(c.options.empty() ? "both" : c.options[1]);
        StandInPortal stand(*Environment::bus, c.options);
        const Search search = FindPortal(context);
        EXPECT_EQ(search.portal.has_value(), c.found) << search.whyNot;
    }
}

// A shortcut through the stand-in, with every report and press it got.
struct RecordedShortcut {
    explicit RecordedShortcut(const DesktopPortal& portal)
        : shortcut(
              portal, "Save a screenshot", [this] { ++presses; },
              [this](const PortalShortcut::Binding& b) { reports.push_back(b); }) {}

    std::optional<PortalShortcut::Binding> Last() const {
        return reports.empty() ? std::nullopt : std::optional(reports.back());
    }
    // Binds and waits for the desktop's answer.
    bool Bind(const QString& trigger, std::chrono::milliseconds timeout = 2s) {
        const size_t before = reports.size();
        shortcut.Bind(trigger, timeout);
        return SpinUntil([&] {
            return reports.size() > before + 1 &&
                   reports.back().state != PortalShortcut::Binding::State::Asking;
        });
    }

    PortalShortcut shortcut;
    std::vector<PortalShortcut::Binding> reports;
    int presses = 0;
};

TEST(DesktopPortalTest, TheShortcutIsBoundWithThePreferredTriggerAndPressesArrive) {
    StandInPortal stand(*Environment::bus, {});
    QObject context;
    const Search search = FindPortal(context);
    ASSERT_TRUE(search.portal);
    RecordedShortcut bound(*search.portal);
    ASSERT_TRUE(bound.Bind("CTRL+ALT+p")) << stand.Log();
    EXPECT_EQ(bound.reports.front().state, PortalShortcut::Binding::State::Asking);
    EXPECT_EQ(bound.Last()->state, PortalShortcut::Binding::State::Bound) << bound.Last()->failure;
    EXPECT_EQ(bound.Last()->trigger, "CTRL+ALT+p");
    EXPECT_TRUE(Contains(stand.Record(), "bound screenshot CTRL+ALT+p"));

    stand.Press();
    EXPECT_TRUE(SpinUntil([&] { return bound.presses == 1; }));
    // The user binds another trigger in the desktop's settings.
    stand.ChangeTrigger();
    EXPECT_TRUE(SpinUntil([&] { return bound.Last()->trigger == "Ctrl+Alt+F12"; }));

    // A new key ends the old session; presses for the old session no longer count.
    ASSERT_TRUE(bound.Bind("SHIFT+F5"));
    EXPECT_TRUE(Contains(stand.Record(), "bound screenshot SHIFT+F5"));
    const auto record = stand.Record();
    EXPECT_EQ(std::count_if(record.begin(), record.end(),
                            [](const std::string& l) { return l.starts_with("closed "); }),
              1);
    bound.shortcut.Release();
    stand.Press();
    SpinUntil([] { return false; }, 300ms);
    EXPECT_EQ(bound.presses, 1);
}

TEST(DesktopPortalTest, BindingAnswersOfEveryFormEndInBoundOrRefused) {
    using State = PortalShortcut::Binding::State;
    struct Case {
        const char* what;
        std::vector<std::string> options;
        State state;
        QString trigger;
    };
    const Case cases[] = {
        {"session handle as a string", {"--session-handle", "s"}, State::Bound, "CTRL+ALT+p"},
        {"session handle as a number", {"--session-handle", "i"}, State::Refused, ""},
        {"session handle not a path", {"--session-handle", "bad"}, State::Refused, ""},
        {"the desktop chose another trigger",
         {"--trigger", "Press <Ctrl><Alt>P"},
         State::Bound,
         "Press <Ctrl><Alt>P"},
        {"control characters in the trigger", {"--trigger", "Ctrl\x1b[2J+P"}, State::Bound, "Ctrl[2J+P"},
        {"no trigger reported", {"--no-trigger-list"}, State::Bound, ""},
        {"binding refused", {"--bind", "refuse"}, State::Refused, ""},
        {"binding never answered", {"--bind", "silent"}, State::Refused, ""},
        {"binding call never returns", {"--bind", "hang"}, State::Refused, ""},
        {"answer before the call returns", {"--response", "before"}, State::Bound, "CTRL+ALT+p"},
        {"an older portal's own request path", {"--request-path", "own"}, State::Bound, "CTRL+ALT+p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInPortal stand(*Environment::bus, c.options);
        QObject context;
        const Search search = FindPortal(context);
        ASSERT_TRUE(search.portal);
        RecordedShortcut bound(*search.portal);
        ASSERT_TRUE(bound.Bind("CTRL+ALT+p", 1s)) << stand.Log();
        EXPECT_EQ(bound.Last()->state, c.state) << bound.Last()->failure;
        EXPECT_EQ(bound.Last()->trigger, c.trigger);
        EXPECT_EQ(bound.Last()->failure.empty(), c.state == State::Bound);
    }
}

struct Shot {
    bool done = false;
    std::optional<std::string> file;
    std::string whyNot;
};

Shot TakeShot(const StandInPortal& stand, std::chrono::milliseconds timeout = 2s) {
    QObject context;
    const Search search = FindPortal(context);
    Shot shot;
    if (!search.portal) return shot;
    RequestScreenshot(
        &context, *search.portal,
        [&](std::optional<std::string> file, const std::string& whyNot) {
            shot = {true, std::move(file), whyNot};
        },
        timeout);
    EXPECT_TRUE(SpinUntil([&] { return shot.done; })) << stand.Log();
    return shot;
}

TEST(DesktopPortalTest, TheScreenshotAnswerNamesALocalFileOrNothing) {
    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::optional<std::string> file;
        const char* failure;
    };
    const Case cases[] = {
        {"a file URI", {"--picture-uri", "file:///tmp/shot.png"}, "/tmp/shot.png", ""},
        {"an escaped file URI", {"--picture-uri", "file:///tmp/my%20shot.png"}, "/tmp/my shot.png", ""},
        {"answered before the call returns",
         {"--picture-uri", "file:///tmp/a.png", "--response", "before"},
         "/tmp/a.png",
         ""},
        {"an older portal's own request path",
         {"--picture-uri", "file:///tmp/a.png", "--request-path", "own"},
         "/tmp/a.png",
         ""},
        {"another client answers first",
         {"--picture-uri", "file:///tmp/a.png", "--impostor"},
         "/tmp/a.png",
         ""},
        {"refused", {"--screenshot", "refuse"}, std::nullopt, "refused (response 2)"},
        {"never answered", {"--screenshot", "silent"}, std::nullopt, "no answer within 0.5 s"},
        {"the call never returns", {"--screenshot", "hang"}, std::nullopt, "no answer within 0.5 s"},
        {"another scheme", {"--picture-uri", "https://example.org/shot.png"}, std::nullopt, "no local file"},
        {"a remote host", {"--picture-uri", "file://elsewhere/tmp/shot.png"}, std::nullopt, "no local file"},
        {"a relative path", {"--picture-uri", "shot.png"}, std::nullopt, "no local file"},
        {"an escaped NUL", {"--picture-uri", "file:///tmp/a%00.png"}, std::nullopt, "no local file"},
        {"no URI", {"--picture-uri", ""}, std::nullopt, "no local file"},
        {"a number for the URI", {"--uri-type", "i"}, std::nullopt, "no local file"},
        {"an overlong URI",
         {"--picture-uri", "file:///" + std::string(5000, 'a')},
         std::nullopt,
         "no local file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInPortal stand(*Environment::bus, c.options);
        const Shot shot = TakeShot(stand, 500ms);
        EXPECT_EQ(shot.file, c.file);
        EXPECT_NE(shot.whyNot.find(c.failure), std::string::npos) << shot.whyNot;
        EXPECT_TRUE(Contains(stand.Record(), "screenshot interactive=False"));
        // A request given up is closed, so the desktop drops a dialog it may still show.
        if (shot.whyNot.starts_with("no answer")) {
            EXPECT_TRUE(WaitUntil([&] { return Contains(stand.Record(), "request closed"); }, 2s));
        }
    }
}

// A PNG of `size` with the IHDR chunk's CRC made right again after the size was written.
QByteArray PngDeclaring(QSize size) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(4, 4, QImage::Format_RGB32).save(&buffer, "PNG");
    auto putBigEndian = [&](int offset, quint32 value) {
        for (int i = 0; i < 4; ++i) png[offset + i] = static_cast<char>(value >> (24 - 8 * i));
    };
    putBigEndian(16, static_cast<quint32>(size.width()));
    putBigEndian(20, static_cast<quint32>(size.height()));
    putBigEndian(29,
                 static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(png.constData() + 12), 17)));
    return png;
}

TEST(DesktopPortalTest, APictureFileIsReadOnlyWhenItIsARegularSmallPicture) {
    PortalScratchFolder folder;
    const auto write = [&](const std::string& name, const QByteArray& bytes) {
        std::ofstream(folder.File(name), std::ios::binary).write(bytes.constData(), bytes.size());
        return folder.File(name).string();
    };
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    picture.save(&buffer, "PNG");
    const std::string fifo = folder.File("fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = folder.File("huge.png").string();
    std::filesystem::resize_file(write("huge.png", png), kMaxPictureFileBytes + 1);

    struct Case {
        const char* what;
        std::string path;
        const char* failure;  // empty for a picture
    };
    const Case cases[] = {
        {"a PNG", write("shot.png", png), ""},
        {"a missing file", folder.File("missing.png").string(), "cannot open"},
        {"a FIFO nobody writes to", fifo, "not a regular file"},
        {"a folder", folder.File("").string(), "not a regular file"},
        {"a device", "/dev/zero", "not a regular file"},
        {"a file over the cap", huge, "larger than"},
        {"an empty file", write("empty.png", {}), "not a picture"},
        {"text", write("text.png", "no picture here"), "not a picture"},
        {"a cut-off PNG", write("cut.png", png.left(png.size() / 2)), "not a picture"},
        {"a PNG declaring 60000 x 60000 pixels", write("wide.png", PngDeclaring({60000, 60000})),
         "not a picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PictureRead read = ReadPicture(c.path);
        if (*c.failure == '\0') {
            ASSERT_FALSE(read.picture.isNull()) << read.failure;
            EXPECT_EQ(read.picture.size(), QSize(8, 6));
            EXPECT_EQ(read.picture.pixel(7, 5), qRgb(10, 200, 30));
        } else {
            EXPECT_TRUE(read.picture.isNull());
            EXPECT_NE(read.failure.find(c.failure), std::string::npos) << read.failure;
        }
    }
}

}  // namespace
