// Checks of a scene's content beyond the reading of its files: the names of
// scenes, pictures and sounds it uses must be ones that exist, each wrong one
// reported with the names that do, nearest first.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace hearth {

class AssetFolders;
class Scene;
struct BuildList;
struct ContentReport;
struct SceneDocument;

// A file that is not valid YAML holds none of its objects: the paths that
// name them elsewhere follow from that one fault. Drops those of the errors
// reported since `from` when one of them is a YAML syntax error.
void DropFollowOns(ContentReport& report, size_t from);

// "no scene named 'X' in the scene list (scenes, nearest first: ...)".
std::string SceneNameFault(std::string_view name, const BuildList& list);

// Every picture and sound named by a field of the scene's components (lists
// and nested records included, a material's picture too) must be found in
// `folders` or be one the build makes (`built`: "pictures/car.png", the asset
// manifest's names); each one missing is an error where `document` writes it.
void CheckNamedAssets(const Scene& scene, const SceneDocument& document,
                      const AssetFolders& folders, const std::set<std::string>& built,
                      ContentReport& report);

}  // namespace hearth
