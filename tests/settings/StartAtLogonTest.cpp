#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "platform/StartAtLogon.h"
#include "tests/core/SettingsTestFolder.h"

namespace {

// Sets an environment variable for one test, or unsets it (nullptr), and puts it back afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* previous = std::getenv(name)) previous_ = previous;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (previous_) {
            setenv(name_, previous_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(StartAtLogonTest, ExecIsQuotedAsTheDesktopEntrySpecificationAsks) {
    struct Case {
        std::string program, exec;
    };
    for (const Case& c : {
             Case{"/tmp/Zentrovia/Zentrovia", "/tmp/Zentrovia/Zentrovia"},
             Case{"/tmp/a b/Zentrovia", "\"/tmp/a b/Zentrovia\""},
             Case{"/tmp/x;y/Zentrovia", "\"/tmp/x;y/Zentrovia\""},
             Case{"/tmp/$HOME`id`/Zentrovia", "\"/tmp/\\\\$HOME\\\\`id\\\\`/Zentrovia\""},
             Case{"/tmp/say \"hi\"/Zentrovia", "\"/tmp/say \\\\\"hi\\\\\"/Zentrovia\""},
             Case{"/tmp/back\\slash/Zentrovia", "\"/tmp/back\\\\\\\\slash/Zentrovia\""},
             Case{"/tmp/100%/Zentrovia", "/tmp/100%%/Zentrovia"},
         }) {
        EXPECT_EQ(platform::DesktopExecValue(c.program), c.exec) << c.program;
    }
}

TEST(StartAtLogonTest, EntryIsValidAndReadsBackTheSamePath) {
    SettingsTestFolder folder;
    ScopedEnvironment config("XDG_CONFIG_HOME", folder.File("config").c_str());
    for (const std::string program : {"/tmp/Zentrovia/Zentrovia", "/tmp/a b/My Apps; rm -rf x/Zentrovia",
                                      "/tmp/$HOME `id` \"q\" \\ 100%/Zentrovia"}) {
        ASSERT_TRUE(platform::WriteStartAtLogon(program));
        const std::string entry = folder.File("config/autostart/Zentrovia.desktop");
        EXPECT_EQ(platform::StartAtLogonEntryPath(), entry);
        EXPECT_EQ(platform::StartAtLogonProgram(), program);
        EXPECT_EQ(std::system(("desktop-file-validate '" + entry + "' >&2").c_str()), 0) << program;
    }
    EXPECT_TRUE(platform::RemoveStartAtLogon());
    EXPECT_FALSE(platform::StartAtLogonProgram());
    EXPECT_TRUE(platform::RemoveStartAtLogon());  // no entry is no failure
    EXPECT_EQ(std::filesystem::directory_iterator(folder.File("config/autostart")),
              std::filesystem::directory_iterator());
}

TEST(StartAtLogonTest, UnsetOrRelativeConfigFolderMeansDotConfigInHome) {
    ScopedEnvironment home("HOME", "/tmp/someone");
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/config"}) {
        ScopedEnvironment config("XDG_CONFIG_HOME", value);
        EXPECT_EQ(platform::StartAtLogonEntryPath(), "/tmp/someone/.config/autostart/Zentrovia.desktop");
    }
}

}  // namespace
