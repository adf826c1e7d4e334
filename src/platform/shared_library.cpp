/*
 * Wraps one dlopen handle and works out which path to hand to it. LocateLibrary builds a path from
 * ExecutableDirectory, Open loads it, and Symbol looks names up until Close, after which pointers
 * from Symbol must not be used.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <sys/stat.h>

bool CSharedLibrary::Open(const std::string& path) {
  Close();
  m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (m_handle == nullptr) {
    // dlerror clears its message when read, so it is called once and the result kept.
    const char* why = dlerror();
    m_error = why != nullptr ? why : "cannot load " + path;
    return false;
  }
  m_error.clear();
  return true;
}

void* CSharedLibrary::Symbol(const char* name) const {
  return m_handle != nullptr ? dlsym(m_handle, name) : nullptr;
}

void CSharedLibrary::Close() {
  if (m_handle != nullptr) {
    dlclose(m_handle);
    m_handle = nullptr;
  }
}

std::string ExecutableDirectory() {
  char buffer[PATH_MAX];
  // readlink adds no terminating NUL, so the string is built from n.
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<std::size_t>(n));
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

static bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string LocateLibrary(const char* fileName, const char* overridePath) {
  if (overridePath != nullptr && *overridePath != '\0') return overridePath;
  const std::string dir = ExecutableDirectory();
  const std::string beside = dir + "/" + fileName;
  if (FileExists(beside)) return beside;
  // Installed layout: bin/corvane next to lib/corvane/<library>.
  const std::string installed = dir + "/../lib/corvane/" + fileName;
  if (FileExists(installed)) return installed;
  // With neither file present the path beside the executable still goes back, and a later Open
  // reports the failure.
  return beside;
}
