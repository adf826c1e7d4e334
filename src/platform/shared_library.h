#pragma once
// Run-time loading of the view and speech libraries. They are looked for beside the
// executable (or in the install's library folder), never in the working folder.

#include <string>

class CSharedLibrary {
 public:
  CSharedLibrary() = default;
  ~CSharedLibrary() { Close(); }
  CSharedLibrary(const CSharedLibrary&) = delete;
  CSharedLibrary& operator=(const CSharedLibrary&) = delete;

  bool Open(const std::string& path);
  void* Symbol(const char* name) const;
  void Close();
  bool IsOpen() const { return m_handle != nullptr; }
  const std::string& Error() const { return m_error; }

 private:
  void* m_handle = nullptr;
  std::string m_error;
};

// Folder of the running executable, without a trailing slash.
std::string ExecutableDirectory();

// Where a library named fileName is taken from: an override (a setting naming the file)
// when given, else beside the executable, else in the install's library folder.
std::string LocateLibrary(const char* fileName, const char* overridePath = nullptr);
