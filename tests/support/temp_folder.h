#pragma once

#include <filesystem>
#include <string>

namespace orbigrid::testing {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes. It is open to every user, so that the program can be run in it unprivileged.
class temp_folder {
 public:
  temp_folder();
  ~temp_folder();
  temp_folder(const temp_folder&) = delete;
  temp_folder& operator=(const temp_folder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& file);
void write_file(const std::filesystem::path& file, const std::string& bytes);

}  // namespace orbigrid::testing
