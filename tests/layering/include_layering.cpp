/*
 * Reads the #include lines of the .h and .cpp files under a root with two regular expressions and
 * returns one sentence per fault. A single pass over the sorted files checks quoted includes
 * against the area table and angled ones against the Qt-free set, and on the way collects a graph
 * of the includes that resolve inside the tree. The cycle search runs after that pass because it
 * needs the whole graph. The project's own tables stand apart from the checker, which takes its
 * rules as arguments, so a test can hand it a smaller layering.
 */
#include "include_layering.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>

namespace fs = std::filesystem;

const AreaRules& ProjectLayering() {
  // Nothing is inherited between rows: sources lists base and config outright although match,
  // which it also lists, may use them too. An area need not list itself, since the check lets
  // own-area includes through first.
  static const AreaRules rules = {
      {"base", {}},
      {"platform", {"base"}},
      {"config", {"base"}},
      {"match", {"base", "config", "platform"}},
      {"sources", {"base", "match", "config", "platform"}},
      {"commentary", {"base", "match", "config", "platform"}},
      {"present", {"base", "match", "sources", "commentary", "config", "platform"}},
      {"ui", {"base", "match", "sources", "commentary", "config", "platform", "present"}},
      {"app", {"base", "match", "sources", "commentary", "config", "platform", "present", "ui"}},
      // The tools (tools/AREA): built on the core; the render tool draws in a window the way
      // the viewer sets it up, the report tool with the 2D view's pitch painter.
      {"common", {"base", "match", "sources", "commentary", "config", "platform", "present"}},
      {"dump", {"base", "match", "sources", "commentary", "config", "platform", "present"}},
      {"serve", {"base", "match", "sources", "commentary", "config", "platform", "present"}},
      {"render", {"base", "match", "sources", "commentary", "config", "platform", "present", "ui"}},
      {"report", {"base", "match", "sources", "commentary", "config", "platform", "present", "ui"}},
  };
  return rules;
}

const std::set<std::string>& QtFreeAreas() {
  static const std::set<std::string> areas = {"base",    "platform",   "config",  "match", "sources",
                                              "commentary", "present", "common", "dump",  "serve"};
  return areas;
}

namespace {

struct Include {
  std::string target;  // "area/file.h" as written
  int line;
  std::string text;
};

bool IsSource(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".h" || ext == ".cpp";
}

// Returns the quoted includes and appends the angled ones to the second argument, without clearing
// it. A file that cannot be opened yields no lines, and so no includes.
std::vector<Include> QuotedIncludes(const fs::path& file, std::vector<Include>& angled) {
  // Both patterns are tied to the start of the line, so an include behind // does not count.
  static const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
  static const std::regex angle(R"re(^\s*#\s*include\s*<([^>]+)>)re");
  std::vector<Include> out;
  std::ifstream in(file);
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    std::smatch m;
    if (std::regex_search(text, m, quoted)) {
      out.push_back({m[1].str(), line, text});
    } else if (std::regex_search(text, m, angle)) {
      angled.push_back({m[1].str(), line, text});
    }
  }
  return out;
}

// "base/sub/x.h" gives "base"; a name without a slash gives an empty string, which the caller
// takes as belonging to no area.
std::string AreaOf(const std::string& relative) {
  const std::size_t slash = relative.find('/');
  return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

}  // namespace

std::vector<std::string> FindLayeringFaults(const fs::path& root, const AreaRules& rules,
                                            const std::set<std::string>& qtFree) {
  std::vector<std::string> faults;
  // Header -> the headers of the tree it includes, for the cycle search.
  std::map<std::string, std::vector<std::string>> graph;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && IsSource(entry.path())) files.push_back(entry.path());
  }
  // Directory iteration has no fixed order; sorting keeps the list of faults the same from run to
  // run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    // The generic form has forward slashes on every platform, as AreaOf expects and as include
    // targets are written.
    const std::string relative = fs::relative(file, root).generic_string();
    const std::string area = AreaOf(relative);
    const auto allowed = rules.find(area);
    std::vector<Include> angled;
    for (const Include& inc : QuotedIncludes(file, angled)) {
      const std::string target = AreaOf(inc.target);
      const std::string where = relative + ":" + std::to_string(inc.line) + ": " + inc.text;
      // A target whose first folder is not in the table passes. A file whose own area is missing
      // from it is at fault for including any other area that is listed.
      if (!target.empty() && target != area && rules.count(target) != 0 &&
          (allowed == rules.end() || allowed->second.count(target) == 0)) {
        faults.push_back(where + " (" + area + " may not use " + target + ")");
      }
      // Forbidden includes become edges too, so they can still show up in a cycle.
      if (fs::exists(root / inc.target)) graph[relative].push_back(inc.target);
    }
    if (qtFree.count(area) != 0) {
      for (const Include& inc : angled) {
        if (inc.target.rfind("Q", 0) == 0) {
          faults.push_back(relative + ":" + std::to_string(inc.line) + ": " + inc.text + " (" +
                           area + " is built without Qt)");
        }
      }
    }
  }

  // Depth-first search; a header met again while it is on the path closes a cycle.
  std::map<std::string, int> state;  // 1 on the path, 2 done
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit = [&](const std::string& node) {
    state[node] = 1;
    path.push_back(node);
    // For a header without includes this adds an empty entry while the loop below is still walking
    // the graph; std::map keeps iterators and references valid through that.
    for (const std::string& next : graph[node]) {
      if (state[next] == 1) {
        std::string cycle;
        // The cycle starts where next stands on the path: with x, a, b on it and b including a,
        // the text is "a -> b -> a" and x is left out.
        for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it) {
          cycle += *it + " -> ";
        }
        faults.push_back("include cycle: " + cycle + next);
      } else if (state[next] == 0) {
        visit(next);
      }
    }
    path.pop_back();
    state[node] = 2;
  };
  for (const auto& [node, unused] : graph) {
    if (state[node] == 0) visit(node);
  }
  return faults;
}
