#pragma once
// Files a test writes go into a folder of its own, made fresh under the test temporary folder
// (TEST_TMPDIR under CTest, /tmp when a test program is run by hand) and removed with
// everything in it when the object goes. Nothing lands in the current folder or the source tree.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

class CScratchFolder {
 public:
  CScratchFolder() {
    std::string pattern = testing::TempDir() + "corvane-scratch-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "cannot make a scratch folder from " << pattern;
      return;
    }
    m_path = pattern;
  }
  ~CScratchFolder() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  CScratchFolder(const CScratchFolder&) = delete;
  CScratchFolder& operator=(const CScratchFolder&) = delete;

  const std::string& Path() const { return m_path; }
  std::string File(std::string_view name) const { return m_path + "/" + std::string(name); }
  // Writes NAME in the folder (replacing it) and returns its path.
  std::string Write(std::string_view name, std::string_view bytes) const {
    const std::string path = File(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::string Write(std::string_view name, const std::vector<std::uint8_t>& bytes) const {
    return Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

 private:
  std::string m_path;
};

// The scratch folder of the whole test program: removed when the program ends.
inline const CScratchFolder& ProgramScratch() {
  static const CScratchFolder folder;
  return folder;
}

// Writes NAME in the program's scratch folder and returns its path.
inline std::string WriteScratchFile(std::string_view name, std::string_view bytes) {
  return ProgramScratch().Write(name, bytes);
}
inline std::string WriteScratchFile(std::string_view name, const std::vector<std::uint8_t>& bytes) {
  return ProgramScratch().Write(name, bytes);
}

// XDG_DATA_HOME (and so the recordings folder) in a scratch folder of its own while the object
// lives: every test that saves recordings starts with none and leaves none behind. Made before
// and dropped after any thread that may save.
class CScratchDataHome {
 public:
  CScratchDataHome() {
    if (const char* old = std::getenv("XDG_DATA_HOME")) {
      m_old = old;
      m_hadOld = true;
    }
    ::setenv("XDG_DATA_HOME", m_folder.Path().c_str(), 1);
  }
  ~CScratchDataHome() {
    if (m_hadOld) {
      ::setenv("XDG_DATA_HOME", m_old.c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
  }
  CScratchDataHome(const CScratchDataHome&) = delete;
  CScratchDataHome& operator=(const CScratchDataHome&) = delete;

  const std::string& Path() const { return m_folder.Path(); }

 private:
  CScratchFolder m_folder;
  std::string m_old;
  bool m_hadOld = false;
};

// Gives every test of the program an XDG_DATA_HOME of its own (so a recordings folder that
// starts empty and is removed after the test, its fixture and threads included). Called once,
// from a namespace-scope constant of one source of a program whose tests save recordings.
inline bool ScratchDataHomeForEachTest() {
  class PerTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { m_home = std::make_unique<CScratchDataHome>(); }
    void OnTestEnd(const testing::TestInfo&) override { m_home.reset(); }
    std::unique_ptr<CScratchDataHome> m_home;
  };
  testing::UnitTest::GetInstance()->listeners().Append(new PerTest);
  return true;
}
