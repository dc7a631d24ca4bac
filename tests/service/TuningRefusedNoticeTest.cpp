// The tuning program's one message when a setting is refused to this user and the service did not make it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <vector>

#include "Zentrovia/TuningRefusedNotice.h"
#include "gpu/TuningPath.h"
#include "platform/MessageBox.h"

namespace {

TEST(TuningRefusedNotice, TheFirstRefusalShowsOneMessageThatSaysWhatToDoAndNeverSuggestsRootForTheProgram) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    std::vector<platform::MessageBoxRequest> shown;
    platform::SetMessageBoxHandler([&](const platform::MessageBoxRequest& request) {
        shown.push_back(request);
        return platform::MessageAnswer::Ok;
    });

    WatchForRefusedTuning();
    EXPECT_EQ(gpu::NoteSetStatus(driver::kError), driver::kError);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown.empty()) << "a refusal for another reason is the caller's";
    for (int refusal = 0; refusal < 5; ++refusal) gpu::NoteSetStatus(driver::kInvalidUserPrivilege);
    QCoreApplication::processEvents();
    platform::SetMessageBoxHandler({});

    ASSERT_EQ(shown.size(), 1u);
    const std::string& text = shown[0].text;
    EXPECT_NE(text.find("zentroviad"), std::string::npos) << text;
    EXPECT_NE(text.find("/etc/zentrovia/zentroviad.conf"), std::string::npos) << text;
    for (const char* never : {"sudo ./", "sudo /", "sudo Zentrovia", "as root"}) {
        EXPECT_EQ(text.find(never), std::string::npos) << never << " in: " << text;
    }
}

}  // namespace
