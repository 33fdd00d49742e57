// Content files: the scene list (content/build.yaml) and the scene files, read
// with every problem reported at once as `file:line:col: message`, naming the
// object path and the field. See docs/content-format.md.
#pragma once

#include <filesystem>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace hearth {

class World;
class Scene;

struct ContentProblem {
  std::string file;
  int line = 0;    // 1-based; 0 when unknown
  int column = 0;  // 1-based
  std::string message;
  std::string Format() const;  // "file:line:col: message"
};

struct ContentReport {
  std::vector<ContentProblem> errors;
  std::vector<ContentProblem> warnings;
  std::vector<std::string> notes;  // what a check could not look at, said once
  bool HasErrors() const { return !errors.empty(); }
  void Error(std::string file, int line, int column, std::string message);
  void Warning(std::string file, int line, int column, std::string message);
  // Every error, warning and note, one a line ("warning: ", "note: " before them).
  void Print(std::ostream& out) const;
};

struct BuildList {
  std::string first;                                        // the scene the game starts at
  std::vector<std::pair<std::string, std::string>> scenes;  // name -> file, in list order
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};                    // project physics setting
  const std::string* FileOf(std::string_view name) const;
};

// A scene file read, expanded (includes, templates, overrides) and checked
// against the registry; references are checked when it is instantiated.
struct SceneDocument;

class ContentLibrary {
 public:
  // `root` holds build.yaml; an empty root has no scene list.
  explicit ContentLibrary(std::filesystem::path root);
  ~ContentLibrary();

  const std::filesystem::path& GetRoot() const { return root_; }
  // Reads build.yaml (again). False with errors in `report` when it is broken or missing.
  bool LoadBuildList(ContentReport& report);
  const BuildList& GetBuildList() const { return buildList_; }
  bool HasBuildList() const { return hasBuildList_; }

  // Reads the scene of that name from the list / a scene file; nullptr when
  // the file has errors (all of them in `report`). With `checkFields` off
  // only the file's structure is checked here: the caller instantiates at
  // once, and Instantiate checks every field as it writes it (one pass
  // instead of two).
  std::shared_ptr<SceneDocument> ReadScene(std::string_view name, ContentReport& report,
                                           bool checkFields = true);
  std::shared_ptr<SceneDocument> ReadSceneFile(const std::filesystem::path& file,
                                               ContentReport& report, bool checkFields = true);

  // Creates the document's objects in `scene`, sets their fields and resolves
  // references and click bindings. False when a reference or binding is
  // broken (all problems in `report`); the caller then throws the objects away.
  bool Instantiate(World& engine, const SceneDocument& document, Scene& scene,
                   ContentReport& report);

 private:
  std::filesystem::path root_;
  BuildList buildList_;
  bool hasBuildList_ = false;
};

std::string SceneNameOf(const SceneDocument& document);
// Whether the document holds a level root (a component whose type starts levels' chains).
bool HasLevelRoot(const SceneDocument& document);

// Where a document wrote an object, a component of it or a value inside one
// of its fields, for messages about a scene made from it. Objects are named
// by path; a field path is "Lvl_Num[5].talk[0]" (fields and list entries).
// The place is the deepest part written: the object's own entry when the
// component or field comes from elsewhere (a template, a default).
class ContentLocator {
 public:
  explicit ContentLocator(const SceneDocument& document);
  ~ContentLocator();
  struct Place {
    std::string file;
    int line = 0;
    int column = 0;
  };
  Place Find(std::string_view objectPath, std::string_view component = {},
             std::string_view fieldPath = {}) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A text a player reads, as a scene file writes it (a field marked as player
// text: a label, a line of a talk, an objective), with what a translator
// needs to know of it. Listed in file order, every use (a template's text
// used twice is listed twice).
struct ContentText {
  std::string text;
  std::string file;
  int line = 0;
  std::string object;   // the object's path
  std::string field;    // "Text.text", "ChatBox.Lvl_Num[3].talk[0].chatNum[1].chat"
  std::string speaker;  // the portrait shown beside a line of a talk, if any
  // The Text it is shown in (the object's own, or the one the component
  // names), when known: its box in reference pixels and its font size.
  std::string shownIn;
  float boxWidth = 0, boxHeight = 0;
  int fontSize = 0;
};
std::vector<ContentText> ListPlayerTexts(const SceneDocument& document);

}  // namespace hearth
