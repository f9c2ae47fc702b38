#pragma once
// Opening web pages and the program's help in the desktop's opener (xdg-open), started as a
// separate process with the address as its one argument: never through a shell.

#include <filesystem>
#include <string>

// The product's and the maker's home pages (settings of ours).
inline constexpr const char* productHomePage = "https://www.kelvaro.example/morvane/";
inline constexpr const char* makerHomePage = "https://www.kelvaro.example/";
// The maker's page of sample data files for the user time data.
inline constexpr const char* sampleDataPage = "https://www.kelvaro.example/morvane/sample-data/";

// True when the opener could be started with the address.
bool OpenWebPage(const std::string& address);

// The program's help document: help/index.html in the program's folder (the build tree),
// else share/morvane/help/index.html beside that folder (an installed bin/); the first
// when neither is there.
std::filesystem::path HelpDocument();
// Opens the help document at its contents; true when the opener took it. A missing file
// or an opener that fails gets a box with the document's path.
bool OpenHelpContents();
