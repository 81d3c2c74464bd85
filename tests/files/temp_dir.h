// A temporary directory for tests that use real files, removed afterwards,
// with small helpers to put files there and read them back.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace zu::test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zu-files-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    if (made == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = made;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    // Read-only test directories must be writable again to be removed.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec)) {
      if (entry.is_directory(ec) && !entry.is_symlink(ec)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
      }
    }
    std::filesystem::remove_all(path_, ec);
  }

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  void write(const std::string& name, const std::string& content) const {
    std::ofstream out(*this / name, std::ios::binary | std::ios::trunc);
    out << content;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(*this / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool exists(const std::string& name) const {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(*this / name, ec));
  }
  std::filesystem::perms permissions(const std::string& name) const {
    return std::filesystem::status(*this / name).permissions() & std::filesystem::perms::mask;
  }
  void setPermissions(const std::string& name, std::filesystem::perms p) const {
    std::filesystem::permissions(*this / name, p);
  }
  // Names of the entries, sorted, for "nothing else was left on disc" checks.
  std::string listing() const {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string all;
    for (auto& n : names) all += (all.empty() ? "" : " ") + n;
    return all;
  }

 private:
  std::string path_;
};

}  // namespace zu::test
