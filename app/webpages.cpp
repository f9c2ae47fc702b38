#include "app/webpages.h"

#include "app/settingsfolder.h"
#include "os/host.h"

bool OpenWebPage(const std::string& address) { return morvane::os::openPage(address); }

std::filesystem::path HelpDocument() {
  const std::filesystem::path folder = programFolder.empty() ? morvane::os::executableFolder() : programFolder;
  return folder / "help" / "index.html";
}

bool OpenHelpContents() { return OpenWebPage(HelpDocument().string()); }
