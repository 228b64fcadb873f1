// Result of one generator job, for the summary.
#pragma once

#include <string>

namespace assetgen {

struct GeneratedFile {
  std::string path;  // relative to the data directory
  bool ok = false;
  std::string detail;  // short description, e.g. size or triangle count
};

}  // namespace assetgen
