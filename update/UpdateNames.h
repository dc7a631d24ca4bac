#pragma once

// The file and program names the two programs share; nothing else passes between them.
namespace update_names {

inline constexpr const char* kManifestFile = "ZentroviaUpdate.xml";
inline constexpr const char* kArchiveFile = "UpdateFiles.zip";
// A detached signature lies beside what it signs, on the server and in the installation folder.
inline constexpr const char* kSignatureSuffix = ".sig";

inline constexpr const char* kManifestVersionPath = "/ZentroviaUpdate/Version";
inline constexpr const char* kManifestArchivePath = "/ZentroviaUpdate/UpdateFiles";
inline constexpr const char* kInstalledVersionPath = "/Zentrovia/Version";

// Linux executables carry no suffix.
inline constexpr const char* kMainProgram = "Zentrovia";
inline constexpr const char* kUpdaterAtStartup = "ZentroviaUpdate2.0";
inline constexpr const char* kUpdaterOnDemand = "ZentroviaUpdate";

}  // namespace update_names
