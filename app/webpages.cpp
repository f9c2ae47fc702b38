/*
 * Hands web addresses and the help document to the desktop through the host layer. The help path
 * is worked out afresh on each call, and only help failures raise a box here.
 */
#include "app/webpages.h"

#include "app/errorbox.h"
#include "app/settingsfolder.h"
#include "os/host.h"

bool OpenWebPage(const std::string& address) { return morvane::os::openPage(address); }

std::filesystem::path HelpDocument() {
  const std::filesystem::path folder = programFolder.empty() ? morvane::os::executableFolder() : programFolder;
  // Beside the program in the build tree; under share/ beside bin/ where it is installed.
  const std::filesystem::path beside = folder / "help" / "index.html";
  // A program folder of /opt/bin gives /opt/share/morvane/help/index.html; it is returned only
  // when that file exists and the one beside the program does not.
  const std::filesystem::path installed = folder.parent_path() / "share" / "morvane" / "help" / "index.html";
  if (!morvane::os::fileExists(beside) && morvane::os::fileExists(installed)) return installed;
  return beside;
}

bool OpenHelpContents() {
  const std::filesystem::path document = HelpDocument();
  if (morvane::os::fileExists(document) && morvane::os::openDocument(document)) return true;
  ShowErrorBox("Warning!", "The Help File Could Not Be Opened", document.string());
  return false;
}
