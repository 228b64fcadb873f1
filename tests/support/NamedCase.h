#pragma once

#include <ostream>

namespace testsupport {

// A row of a parametrised table, known by its name. A row struct derives from
// it, so gtest prints the row by its name (the printer is found through the
// base's namespace) and testing::PrintToStringParamName() names each test
// after its row.
struct NamedCase {
  const char* name;
};

inline std::ostream& operator<<(std::ostream& out, const NamedCase& c) { return out << c.name; }

}  // namespace testsupport
