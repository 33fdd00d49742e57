// Names of scenes, pictures and sounds checked against what exists (see ContentChecks.h).
#include "engine/scenes/ContentChecks.h"

#include <algorithm>
#include <set>
#include <vector>

#include "engine/assets/AssetFolders.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/NearestNames.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/scenes/Content.h"

namespace hearth {

namespace fs = std::filesystem;

// `from` is the number of errors held before the reading began, so earlier errors are neither
// examined nor removed.
void DropFollowOns(ContentReport& report, size_t from) {
  auto& errors = report.errors;
  if (from >= errors.size()) return;
  // The syntax error is recognised by the start of its message, so that wording has to stay in
  // step with this test.
  const bool broken =
      std::any_of(errors.begin() + static_cast<std::ptrdiff_t>(from), errors.end(),
                  [](const ContentProblem& p) { return p.message.starts_with("not valid YAML"); });
  if (!broken) return;
  // If errors 3 to 5 are new and error 3 is the syntax error, unresolved paths among 4 and 5 go.
  // The syntax error and other kinds of problem stay, in their order.
  errors.erase(std::remove_if(errors.begin() + static_cast<std::ptrdiff_t>(from), errors.end(),
                              [](const ContentProblem& p) {
                                // Matches the text that Apply and ApplyBindings in
                                // ContentCheck.cpp write for an unresolved path. Rewording it
                                // there would stop this filter from working.
                                return p.message.find("' names no object") != std::string::npos;
                              }),
               errors.end());
}

std::string SceneNameFault(std::string_view name, const BuildList& list) {
  std::vector<std::string> names;
  for (const auto& [scene, file] : list.scenes) names.push_back(scene);
  return "no scene named '" + std::string(name) +
         "' in the scene list (scenes, nearest first: " + NearestList(name, std::move(names)) + ")";
}

namespace {

// The names of one kind of asset found in the folders (file names without
// their extension).
std::vector<std::string> NamesIn(const AssetFolders& folders, const std::set<std::string>& built,
                                 const char* kind) {
  // A set, because the same name may be both built and present in several folders; it also makes
  // the result sorted.
  std::set<std::string> names;
  const std::string folder = std::string(kind) + "/";
  for (const std::string& b : built)
    if (b.starts_with(folder)) names.insert(fs::path(b).stem().string());
  for (const fs::path& root : folders.GetRoots()) {
    // With an error code, a root that lacks this folder yields an empty iteration instead of an
    // exception.
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(root / kind, ec))
      if (f.is_regular_file(ec)) names.insert(f.path().stem().string());
  }
  return {names.begin(), names.end()};
}

struct Named {
  // Doubles as the folder name under each root and the prefix of built names.
  const char* kind;  // "pictures" or "sounds"
  std::string name;
  std::string field;  // "Lvl_Num[5].talk[0].chatNum[1].img"
};

// Reads the live values at addr, which must not be null, and adds each asset name that is set to
// `out`. Lists and records extend the path as they recurse, as in "talk[0].img", the form
// ContentLocator::Find takes. Unset names are skipped, so an empty picture is no error.
void Collect(const FieldType& type, void* addr, const std::string& field, std::vector<Named>& out) {
  switch (type.kind) {
    case FieldKind::FieldKind_Picture:
      if (auto* p = static_cast<Picture*>(addr); p->IsSet())
        out.push_back({"pictures", p->name, field});
      return;
    case FieldKind::FieldKind_Sound:
      if (auto* s = static_cast<SoundClip*>(addr); s->IsSet())
        out.push_back({"sounds", s->name, field});
      return;
    case FieldKind::FieldKind_Material:
      if (auto* m = static_cast<Material*>(addr); m->picture.IsSet())
        out.push_back({"pictures", m->picture.name, field});
      return;
    case FieldKind::FieldKind_Array:
      for (size_t i = 0, n = type.arraySize(addr); i < n; ++i)
        Collect(*type.element, type.arrayAt(addr, i), field + "[" + std::to_string(i) + "]", out);
      return;
    case FieldKind::FieldKind_Record:
      for (const FieldInfo& f : type.record->fields)
        Collect(*f.type, f.address(addr), field + "." + f.name, out);
      return;
    default:
      return;
  }
}

}  // namespace

// Works on the instantiated scene rather than the file's text, so names that come from a
// component's defaults are checked as well. The document serves only to find the place to report,
// so it must be the one the scene was made from.
void CheckNamedAssets(const Scene& scene, const SceneDocument& document,
                      const AssetFolders& folders, const std::set<std::string>& built,
                      ContentReport& report) {
  const ContentLocator where(document);
  const std::vector<std::string> pictures = NamesIn(folders, built, "pictures");
  const std::vector<std::string> sounds = NamesIn(folders, built, "sounds");
  // The key joins object path, type and field, so two objects with the same path, or two
  // components of one type on an object, report a given field once.
  std::set<std::string> said;  // each wrong name once an object and field
  scene.ForEachObject([&](GameObject& object) {
    for (const auto& component : object.GetComponentList()) {
      const TypeInfo* type = component->GetType();
      if (!type) continue;
      std::vector<Named> named;
      for (const FieldInfo& f : type->fields)
        Collect(*f.type, type->FieldAddress(*component, f), f.name, named);
      for (const Named& n : named) {
        // Compares the text, not the pointers, as equal literals need not share an address.
        const bool picture = std::string_view(n.kind) == "pictures";
        const std::vector<std::string>& known = picture ? pictures : sounds;
        // The match is exact, including upper and lower case.
        if (std::find(known.begin(), known.end(), n.name) != known.end()) continue;
        const std::string path = object.GetPath();
        if (!said.insert(path + "|" + type->name + "|" + n.field).second) continue;
        // When the document didn't write the field itself, Find falls back to the deepest part it
        // did write, such as the object's entry.
        const ContentLocator::Place at = where.Find(path, type->name, n.field);
        report.Error(at.file, at.line, at.column,
                     path + ": " + type->name + "." + n.field + " names the " +
                         (picture ? "picture" : "sound") + " '" + n.name + "', which is not in " +
                         folders.Describe(n.kind) + " (" + n.kind + ", nearest first: " +
                         NearestList(n.name, picture ? pictures : sounds, 8) + ")");
      }
    }
  });
}

}  // namespace hearth
