#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "UpdateSandbox.h"
#include "UpdateTestKeys.h"

namespace {

int RunTool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), SIGN_UPDATE_TOOL);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), nullptr) != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the release process publishes is what the programs accept: the manifest alone, and the archive
// together with the manifest's version text as it stands, blanks included.
TEST(SignUpdateTool, SignsWhatTheProgramsVerify) {
    UpdateSandbox sandbox;
    const std::string manifest = (sandbox.Root() / "ZentroviaUpdate.xml").string();
    const std::string archive = (sandbox.Root() / "UpdateFiles.zip").string();
    UpdateSandbox::Write(
        manifest, "<ZentroviaUpdate><Version> 12 </Version><UpdateFiles>x</UpdateFiles></ZentroviaUpdate>");
    UpdateSandbox::Write(archive, "archive bytes");

    ASSERT_EQ(RunTool({std::string(UPDATE_TEST_KEYS) + "/test-update.key", manifest, archive}), 0);
    EXPECT_TRUE(VerifyFileSignature(manifest, "", manifest + ".sig", TestPublicKey()));
    EXPECT_TRUE(VerifyFileSignature(archive, " 12 ", archive + ".sig", TestPublicKey()));
    EXPECT_FALSE(VerifyFileSignature(archive, "12", archive + ".sig", TestPublicKey()));

    EXPECT_NE(RunTool({manifest, manifest, archive}), 0) << "a file that is no key";
}

TEST(SignUpdateTool, GeneratesAKeyPairWhosePublicHalfIsTheBuildSetting) {
    UpdateSandbox sandbox;
    const std::string secret = (sandbox.Root() / "release.key").string();
    const std::string publicKey = (sandbox.Root() / "release.pub").string();
    const std::string manifest = (sandbox.Root() / "ZentroviaUpdate.xml").string();
    UpdateSandbox::Write(manifest, "<ZentroviaUpdate><Version>3</Version></ZentroviaUpdate>");

    ASSERT_EQ(RunTool({"--generate", secret, publicKey}), 0);
    ASSERT_EQ(RunTool({secret, manifest}), 0);
    std::string hex = UpdateSandbox::Read(publicKey);
    hex.erase(hex.find_last_not_of('\n') + 1);
    const auto key = UpdatePublicKey::FromHex(hex);
    ASSERT_TRUE(key.has_value());
    EXPECT_TRUE(VerifyFileSignature(manifest, "", manifest + ".sig", *key));
    EXPECT_FALSE(VerifyFileSignature(manifest, "", manifest + ".sig", TestPublicKey()));
}

}  // namespace
