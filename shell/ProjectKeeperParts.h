#pragma once
// What the files of the project keeper share.
#include <string>
#include <vector>

namespace qel {

inline const std::string kUnnamedProject = "Noname.qel";

std::string Joined(const std::vector<std::string>& parts, const std::string& separator);

} // namespace qel
