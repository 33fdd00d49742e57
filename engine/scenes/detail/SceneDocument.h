// The content loader's own pieces, shared by its files: a scene document as
// read and expanded (objects, components, the values written for their fields,
// each with the file, line and column it came from), the reader that builds it
// and the limits it keeps to. Only engine/scenes uses this header.
//
// May use: engine/core, engine/yaml.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Registry.h"
#include "engine/scenes/Content.h"
#include "engine/yaml/Yaml.h"

namespace hearth {

class GameObject;

namespace content {

namespace fs = std::filesystem;

// Where a YAML node came from, for messages (marks are 0-based).
// `file` points at a name kept by the reader (or the caller) for as long as the source is used.
struct Source {
  const std::string* file = nullptr;
  int line = 0;
  int column = 0;
};

inline Source SourceOf(const std::string& file, const yaml::Node& node) {
  yaml::Mark m = node.GetMark();
  if (m.line < 0) return {&file, 0, 0};
  return {&file, m.line + 1, m.column + 1};
}

struct FieldValue {
  std::string key;
  yaml::Node value;
  Source source;
};

struct CompNode {
  std::string typeName;
  const TypeInfo* type = nullptr;
  Source source;
  std::vector<FieldValue> values;  // in the order written; later entries override earlier ones

  const FieldValue* Find(std::string_view key) const {
    for (auto it = values.rbegin(); it != values.rend(); ++it)
      if (it->key == key) return &*it;
    return nullptr;
  }
  void Set(FieldValue v) {
    for (auto& existing : values)
      if (existing.key == v.key) {
        existing = std::move(v);
        return;
      }
    values.push_back(std::move(v));
  }
};

}  // namespace content

struct ObjNode {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};
  glm::vec3 scale{1.0f};
  content::Source source;
  std::vector<content::CompNode> components;
  std::vector<std::unique_ptr<ObjNode>> children;
  ObjNode* parent = nullptr;
  mutable GameObject* created = nullptr;

  std::string Path() const { return (parent ? parent->Path() : std::string()) + "/" + name; }
  content::CompNode* FindComponent(std::string_view type) {
    for (auto& c : components)
      if (c.typeName == type) return &c;
    return nullptr;
  }
};

struct SceneDocument {
  std::vector<std::shared_ptr<yaml::Document>>
      files;                          // the parsed files the nodes below point into
  std::deque<std::string> fileNames;  // what the sources below point at
  std::string name;
  std::string file;
  std::vector<std::unique_ptr<ObjNode>> roots;
  std::map<std::string, Material, std::less<>> materials;
  // The template files read (their names, as sources point at them) -> template name.
  std::map<const std::string*, std::string> templates;
};

namespace content {

// Objects nest at most this deep, counting children, templates and includes.
constexpr int kMaxNesting = 64;
// A scene expands (templates and includes written out) to at most this many objects.
constexpr size_t kMaxObjects = 200'000;
// Errors reported for one file before the rest are summed up.
constexpr size_t kMaxErrors = 500;

// Tells whether `file` is a regular file the loader reads (not too large);
// false with the OS's reason in `why` ("" when it does not exist).
bool IsContentFile(const fs::path& file, std::string& why);
// Reads and parses one YAML file; nullptr with the problem reported.
std::shared_ptr<yaml::Document> LoadYamlFile(const fs::path& file, const std::string& display,
                                             ContentReport& report, bool quietIfMissing);

// Reads a scene file into a document: the reading itself (ContentRead.cpp),
// and the expansion of templates and includes with the limits on nesting,
// size and errors (ContentExpand.cpp).
class Reader {
 public:
  Reader(const fs::path& root, ContentReport& report) : root_(root), report_(report) {}

  std::shared_ptr<SceneDocument> ReadScene(const fs::path& file);

  ContentReport& Report() { return report_; }
  // Template names by file, kept by the document for later passes over it.
  void UseTemplateNames(std::map<const std::string*, std::string>& names) { templates_ = &names; }
  std::map<const std::string*, std::string> TakeTemplateNames() { return std::move(ownTemplates_); }
  // Faults met in more than one use of a template name the template and the count.
  void SumTemplateFaults();
  // "/Path/Of/Object: what" -> "what"
  static std::string WithoutObject(const std::string& message);
  // After kMaxErrors the rest of a file's errors are summed up in one line.
  // A fault written in a template is reported once for all its uses.
  void Error(const Source& s, std::string message);
  // File names live here, so sources can point at them.
  const std::string& Intern(std::string name) { return fileNames_.emplace_back(std::move(name)); }
  std::deque<std::string> TakeFileNames() { return std::move(fileNames_); }

 private:
  // Files are named as the user gave them: built on the content folder or the
  // scene file as written on the command line, so the name works from where
  // the command ran.
  static std::string Display(const fs::path& file) { return file.lexically_normal().string(); }

  // `quietIfMissing`: the caller reports a missing file in its own words.
  bool Load(const fs::path& file, yaml::Node& out, bool quietIfMissing = false);

 public:
  // Every file read stays alive as long as the document built from it.
  std::vector<std::shared_ptr<yaml::Document>> TakeFiles() { return std::move(docs_); }

 private:
  // A template or include file, read once per load however often it is used.
  struct UsedFile {
    bool ok = false;
    std::string why;  // when not ok: the OS's reason, "" when absent
    yaml::Node top;
    const std::string* name = nullptr;  // for messages
  };
  const UsedFile& Use(const fs::path& path);
  void ReadMaterials(const std::string& file, const yaml::Node& node, SceneDocument& doc);

 public:
  // {color: [r, g, b, a], picture: name}
  bool ReadMaterialBody(const std::string& file, const yaml::Node& node, Material& m);

  bool ReadColor(const std::string& file, const yaml::Node& node, glm::vec4& out);

  static bool ReadFloat(const yaml::Node& node, float& out) { return yaml::ToFloat(node, out); }
  static bool ReadInt(const yaml::Node& node, int& out) { return yaml::ToInt(node, out); }
  static bool ReadBool(const yaml::Node& node, bool& out) { return yaml::ToBool(node, out); }

  static bool ParseVec(const yaml::Node& node, float* out, size_t n);

  bool ReadVec(const std::string& file, const yaml::Node& node, float* out, size_t n,
               const std::string& what);

 private:
  void ReadObjectList(const std::string& file, const yaml::Node& list, ObjNode* parent,
                      std::vector<std::unique_ptr<ObjNode>>& out, int depth);

  // False (reported) when one more level would nest objects too deep.
  bool CheckDepth(const std::string& file, const yaml::Node& at, int depth);

  // The file at `path` when it can be read; nullptr (reported, with where it
  // was looked for or the OS's reason) when it is absent, refused or broken.
  enum class Kind { Include, Template };
  const UsedFile* Open(const std::string& file, const yaml::Node& at, const fs::path& path,
                       Kind kind);

  // A file already being expanded further up makes a loop, reported with its chain.
  bool Enters(const std::string& file, const yaml::Node& at, const UsedFile& f,
              const std::string& what);

  void Include(const std::string& file, const yaml::Node& name, ObjNode* parent,
               std::vector<std::unique_ptr<ObjNode>>& out, int depth);

  std::unique_ptr<ObjNode> ReadTemplate(const std::string& file, const yaml::Node& name,
                                        ObjNode* parent, int depth);

  std::unique_ptr<ObjNode> ReadObject(const std::string& file, const yaml::Node& node,
                                      ObjNode* parent, int depth);

  void ReadComponents(const std::string& file, const yaml::Node& list, ObjNode& obj);

  // set: {"Type.field": value, "Child/Path:Type.field": value}
  void ApplyOverrides(const std::string& file, const yaml::Node& map, ObjNode& obj);

  void CheckSiblings(const std::vector<std::unique_ptr<ObjNode>>& list);

 public:
  static ObjNode* FindRelative(ObjNode& from, std::string_view path);

 private:
  fs::path root_;
  ContentReport& report_;
  std::vector<std::shared_ptr<yaml::Document>> docs_;
  std::deque<std::string> fileNames_;
  std::map<fs::path::string_type, UsedFile> used_;  // by path
  std::vector<const UsedFile*> open_;  // templates and includes being expanded, outermost first
  std::map<const std::string*, std::string> ownTemplates_;
  std::map<const std::string*, std::string>* templates_ = &ownTemplates_;
  struct TemplateFault {
    size_t error = 0;  // its entry in the report
    int uses = 0;
    const std::string* file = nullptr;
  };
  std::map<std::string, TemplateFault> templateFaults_;
  size_t objectCount_ = 0;
  size_t errorCount_ = 0;
  bool stopped_ = false;  // a cap was hit: read no further
};

// Checks every field value of the document against the registry
// (ContentCheck.cpp); with `write` it also writes them into the objects
// instantiation created and resolves references and click bindings.
void ApplyFieldValues(Reader& reader, SceneDocument& document, bool write);

}  // namespace content
}  // namespace hearth
