// Names nearest to a wrong one first (see NearestNames.h).
#include "engine/core/NearestNames.h"

#include <algorithm>
#include <cctype>

namespace hearth {

namespace {

// Letters to insert, remove or change to turn `a` into `b`, capitals ignored.
size_t Distance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// One begins the other, capitals ignored ("fill" and "fillAmount").
bool Begins(std::string_view a, std::string_view b) {
  if (a.size() > b.size()) std::swap(a, b);
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return !a.empty();
}

}  // namespace

std::vector<std::string> NearestFirst(std::string_view wrong, std::vector<std::string> names) {
  std::vector<std::pair<size_t, std::string>> ranked;
  ranked.reserve(names.size());
  // A name the wrong one begins (or that begins it) before all others.
  for (std::string& n : names)
    ranked.emplace_back(Distance(wrong, n) + (Begins(wrong, n) ? 0 : 1000), std::move(n));
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::string> out;
  out.reserve(ranked.size());
  for (auto& [d, n] : ranked) out.push_back(std::move(n));
  return out;
}

std::string NearestList(std::string_view wrong, std::vector<std::string> names, size_t shown) {
  const std::vector<std::string> sorted = NearestFirst(wrong, std::move(names));
  std::string out;
  for (size_t i = 0; i < sorted.size() && i < shown; ++i) out += (i ? ", " : "") + sorted[i];
  if (sorted.size() > shown) out += " and " + std::to_string(sorted.size() - shown) + " more";
  return out;
}

}  // namespace hearth
