#pragma once
// Host services the program needs from Linux and the C runtime: where the program and the
// per-user settings live, probing and deleting files, starting a helper program (always
// by an argument vector, never through a shell), opening a page in the desktop's opener,
// the date stamp and bounded copies into fixed character fields. Reading and writing the
// settings files themselves is os/files.h.

#include <chrono>
#include <cstddef>
#include <functional>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace morvane::os {

// The folder of the running program: the folder of /proc/self/exe, else the folder of
// argv0 made absolute (argv0 may be empty or null: the result is then empty).
std::filesystem::path executableFolder(const char* argv0 = nullptr);

// The per-user configuration folder: $XDG_CONFIG_HOME when it is set to an absolute
// path, else ~/.config of $HOME when that is absolute, else of the password database's home.
// A relative value would depend on the working folder and is passed over; empty when no
// absolute home is known. Not created here.
std::filesystem::path userConfigFolder();

// True when `folder` is a real folder (not a link) owned by this user that neither its
// group nor others may write: nobody else can plant, replace or remove files in it.
bool isPrivateFolder(const std::filesystem::path& folder);

// Creates `folder` (and missing parents) with mode 0700 when missing. An existing folder
// is accepted only when it is a real folder (not a link) owned by this user; its mode is
// then narrowed to 0700 when the group or others may write to it. True when the folder
// is usable for private files.
bool ensurePrivateFolder(const std::filesystem::path& folder);

// A file "exists" when it can be opened for reading (a folder does not count).
bool fileExists(const std::filesystem::path& file);

// Removes a file; true when it is gone because of this call.
bool deleteFile(const std::filesystem::path& file);

// Starts argv[0] (looked up on PATH when it has no slash) with the given arguments as a
// separate process (posix_spawnp, safe in a program with threads) and does not wait for
// it. The program runs in a session of its own and inherits only the standard streams;
// a background thread collects its end, so it leaves no zombie behind. True when the
// program could be started: it was found and exec'd. A file the system cannot execute
// (no #! line, no known format) is refused, never handed to a shell.
bool startProcess(const std::vector<std::string>& argv);

// Like startProcess, but in our session, waiting for the program and giving its exit
// status (-1 when it could not be started or did not exit normally).
int runProcess(const std::vector<std::string>& argv);

// Like startProcess, but watching the program for up to `limit`: -1 when it could not be
// started or ended abnormally, its exit status when it ended within the limit, 0 when it is
// still running then (it runs on and is collected when it ends).
int startProcessWatched(const std::vector<std::string>& argv, std::chrono::milliseconds limit);

// Like runProcess, but a program still running after `limit` is killed (SIGKILL to that
// one process), collected, and reported by `timedOut` with the status -1. A limit of zero
// or less waits without one.
int runProcessWithin(const std::vector<std::string>& argv, std::chrono::milliseconds limit, bool& timedOut);

// Runs body on a new thread whose stack holds stackBytes (reserved, not committed: pages
// are taken as the stack grows) and ends the process with body's result, from that thread,
// so that exit handlers and static destructors run where body ran. Threads started after
// this get stacks of that size too. The main thread's stack is fixed when the process
// starts; this gives a deep computation room without starting the program again. When no
// such thread can be made, body runs on the calling thread instead, with the stack there is.
[[noreturn]] void runOnLargeStackAndExit(std::size_t stackBytes, std::function<int()> body);

// The usable size of the calling thread's stack in bytes (0 when it cannot be told).
std::size_t currentStackSize();

// Opens an address (web page or local document) with the desktop's opener, started as
// `opener address`. Refuses an empty address and one beginning with '-' (it would be
// read as an option). True when the opener was started.
bool openPage(const std::string& address);

// Opens a local file with the opener, started as `opener path`: true when the opener
// started and did not end with a failure within two seconds (a missing file, no program
// for its type).
bool openDocument(const std::filesystem::path& file);

// The opener program, "xdg-open" unless changed (tests put a harmless program here).
void setPageOpener(const std::string& program);
const std::string& pageOpener();

// The C runtime's local-time text "Www Mmm dd hh:mm:ss yyyy\n" with ":ss" and the line
// end removed: "Thu Jan  1 00:00 1970".
std::string dateStamp(std::time_t when);
std::string dateStampNow();
// The same text with the seconds kept, "Www Mmm dd hh:mm:ss yyyy" (24 characters), in the
// C locale whatever the program's locale: the date of a synthesised circuit.
std::string dateStampWithSeconds(std::time_t when);
std::string dateStampWithSecondsNow();

// Copies src into a fixed field of `capacity` bytes, cut to capacity - 1 characters and
// always terminated. Gives the number of characters copied.
std::size_t copyBounded(char* dest, std::size_t capacity, const char* src);

}  // namespace morvane::os
