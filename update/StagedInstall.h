#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A staging folder inside the installation folder. An update writes every entry into it first (each file
// flushed to disk); Commit then moves them into place as one change, so that after a kill or a power cut at
// any instant the next start (RecoverInterruptedUpdate) finds the whole old or the whole new set of files:
//
//   1. a journal naming every file and folder of the change is written, flushed and renamed into the
//      staging folder: before it exists nothing in the installation has changed, and the staging folder is
//      simply dropped;
//   2. each replaced file is moved aside into the staging folder and its new file moved into place;
//   3. the installation's folders are flushed and the journal deleted: the change stands.
//
// A start that finds a journal carries the change forward to its end; when a move fails (and not the
// process), the change is marked to be undone and every moved file is put back. The folder is removed when
// the object goes.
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

    // Whether the installation's file system takes names that differ only in letter case for one file.
    bool FoldsCase() const;

    // Moves the staged items into the installation. False when the change could not be made; the
    // installation is then as it was before the call.
    bool Commit(const std::vector<Item>& items);

private:
    StagedInstall(std::filesystem::path installation, std::filesystem::path root);

    std::filesystem::path installation_;
    std::filesystem::path root_;
};

// What a start does first, before it opens any other file of the installation: finishes or undoes every
// change an interrupted update left (see StagedInstall), removes its staging folders and the update's
// working files (partial downloads, the downloaded archive and its signature). Does nothing while an update
// holds the installation (UpdateLock). The manifest stays: the updater started by the program reads it.
void RecoverInterruptedUpdate(const std::filesystem::path& installation);
