#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A staging folder inside the installation folder. An update writes every entry into it first; Commit then
// moves the entries into place, keeping each replaced file until every move has succeeded, and puts the
// replaced files back when one move fails. The folder is locked while it is in use and removed when the
// object goes.
class StagedInstall {
public:
    struct Item {
        std::string relativePath;  // "/"-separated, already checked to stay inside the installation
        bool folder = false;
    };

    // Null when the staging folder cannot be made.
    static std::unique_ptr<StagedInstall> Begin(const std::filesystem::path& installation);
    ~StagedInstall();
    StagedInstall(const StagedInstall&) = delete;
    StagedInstall& operator=(const StagedInstall&) = delete;

    std::filesystem::path StagedPath(const std::string& relativePath) const;

    // Moves the staged items into the installation in order. False when a move failed; the installation is
    // then as it was before the call.
    bool Commit(const std::vector<Item>& items);

private:
    StagedInstall(std::filesystem::path installation, std::filesystem::path root, int lockDescriptor);

    std::filesystem::path installation_;
    std::filesystem::path root_;
    int lockDescriptor_;
};

// Removes what an interrupted update left in the installation folder. A staging folder still holding the
// files that its update replaced was cut off before the update was confirmed: those files go back first.
// Staging folders that a running update has locked are left alone.
void RemoveUpdateLeftovers(const std::filesystem::path& installation);
