// Lists of valid names for messages about a wrong one: the names nearest to
// the wrong one first: those it begins or that begin it, then by the fewest
// letters to change (capitals ignored).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hearth {

// `names` ordered nearest to `wrong` first; equally near names keep their order.
std::vector<std::string> NearestFirst(std::string_view wrong, std::vector<std::string> names);

// "a, b, c" nearest first, the first `shown` of them and "and N more".
std::string NearestList(std::string_view wrong, std::vector<std::string> names, size_t shown = 12);

}  // namespace hearth
