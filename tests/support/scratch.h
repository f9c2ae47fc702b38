#pragma once
// Scratch folders, environment variables and small files for tests that touch the disk.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

namespace morvane::test {

// A fresh folder under the system's temporary folder, removed (whatever its permissions
// became) at the end of the test.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "morvane") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Where a test leaves a file for a person to look at (a picture, a saved table): the folder
// that MORVANE_TEST_OUTPUT names when it is set (made if need be), else a scratch folder of
// the test's own, removed at its end, so that a plain run leaves nothing behind.
class OutputFolder {
 public:
  OutputFolder() {
    const char* kept = std::getenv("MORVANE_TEST_OUTPUT");
    if (kept != nullptr && *kept != '\0') {
      std::error_code ec;
      std::filesystem::create_directories(kept, ec);
      path_ = kept;
    } else {
      scratch_.emplace("morvane-output");
      path_ = scratch_->path();
    }
  }
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::optional<TempFolder> scratch_;
  std::filesystem::path path_;
};

// Sets (or, with a null value, unsets) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1); else unsetenv(name);
  }
  ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1); else unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

inline std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writeFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

}  // namespace morvane::test
