#include "engine/scenes/Content.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/scenes/Yaml.h"
#include "engine/ui/Widgets.h"

namespace hearth {

namespace fs = std::filesystem;

// [SECTION] Reports

std::string ContentProblem::Format() const {
  std::string out = file;
  if (line > 0) out += ":" + std::to_string(line) + ":" + std::to_string(column);
  return out + ": " + message;
}

void ContentReport::Error(std::string file, int line, int column, std::string message) {
  errors.push_back({std::move(file), line, column, std::move(message)});
}

void ContentReport::Warning(std::string file, int line, int column, std::string message) {
  warnings.push_back({std::move(file), line, column, std::move(message)});
}

void ContentReport::Print(std::ostream& out) const {
  for (const auto& e : errors) out << e.Format() << '\n';
  for (const auto& w : warnings) out << "warning: " << w.Format() << '\n';
  for (const auto& n : notes) out << "note: " << n << '\n';
}

const std::string* BuildList::FileOf(std::string_view name) const {
  for (const auto& [n, f] : scenes)
    if (n == name) return &f;
  return nullptr;
}

// [SECTION] The expanded document

namespace {

// Where a YAML node came from, for messages (marks are 0-based).
// `file` points at a name kept by the reader (or the caller) for as long as the source is used.
struct Source {
  const std::string* file = nullptr;
  int line = 0;
  int column = 0;
};

Source SourceOf(const std::string& file, const yaml::Node& node) {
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

}  // namespace

struct ObjNode {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};
  glm::vec3 scale{1.0f};
  Source source;
  std::vector<CompNode> components;
  std::vector<std::unique_ptr<ObjNode>> children;
  ObjNode* parent = nullptr;
  mutable GameObject* created = nullptr;

  std::string Path() const { return (parent ? parent->Path() : std::string()) + "/" + name; }
  CompNode* FindComponent(std::string_view type) {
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

std::string SceneNameOf(const SceneDocument& document) {
  return document.name;
}

namespace {
bool HoldsLevelRoot(const ObjNode& node) {
  for (const CompNode& c : node.components)
    if (c.type && c.type->chain.levels > 0) return true;
  for (const auto& child : node.children)
    if (HoldsLevelRoot(*child)) return true;
  return false;
}
}  // namespace

bool HasLevelRoot(const SceneDocument& document) {
  for (const auto& root : document.roots)
    if (HoldsLevelRoot(*root)) return true;
  return false;
}

// [SECTION] Places in a document

struct ContentLocator::Impl {
  std::map<std::string, const ObjNode*, std::less<>> byPath;
  void Add(const ObjNode& node) {
    byPath.emplace(node.Path(), &node);
    for (const auto& child : node.children) Add(*child);
  }
};

ContentLocator::ContentLocator(const SceneDocument& document) : impl_(std::make_unique<Impl>()) {
  for (const auto& root : document.roots) impl_->Add(*root);
}
ContentLocator::~ContentLocator() = default;

ContentLocator::Place ContentLocator::Find(std::string_view objectPath, std::string_view component,
                                           std::string_view fieldPath) const {
  auto it = impl_->byPath.find(objectPath);
  if (it == impl_->byPath.end()) return {};
  const ObjNode& obj = *it->second;
  auto place = [](const Source& s) { return Place{s.file ? *s.file : std::string(), s.line, s.column}; };
  Place at = place(obj.source);
  const CompNode* comp = nullptr;
  for (const CompNode& c : obj.components)
    if (c.typeName == component) comp = &c;
  if (!comp) return at;
  if (comp->source.file) at = place(comp->source);
  // The field's own name, then list entries ("[3]") and record fields (".talk").
  size_t end = fieldPath.find_first_of(".[");
  const FieldValue* value = comp->Find(fieldPath.substr(0, end));
  if (!value) return at;
  at = place(value->source);
  yaml::Node node = value->value;
  std::string_view rest = end == std::string_view::npos ? std::string_view{} : fieldPath.substr(end);
  while (!rest.empty()) {
    yaml::Node next;
    if (rest[0] == '[') {
      size_t close = rest.find(']');
      if (close == std::string_view::npos) break;
      size_t index = 0;
      std::from_chars(rest.data() + 1, rest.data() + close, index);
      if (node.IsSequence() && index < node.size()) next = node[index];
      rest.remove_prefix(close + 1);
    } else {
      rest.remove_prefix(1);
      size_t stop = rest.find_first_of(".[");
      std::string key(rest.substr(0, stop));
      if (node.IsMap()) next = node[key];
      rest = stop == std::string_view::npos ? std::string_view{} : rest.substr(stop);
    }
    if (!next) break;
    node = next;
    if (node.GetMark().line >= 0) at = place(SourceOf(*value->source.file, node));
  }
  return at;
}

namespace {

// Content files larger than this are refused (no content file comes near it).
constexpr std::uintmax_t kMaxContentFileBytes = 64u << 20;

// Tells whether `file` is a regular file; false with the OS's reason in `why`
// ("" when it does not exist).
bool IsContentFile(const fs::path& file, std::string& why) {
  std::error_code ec;
  fs::file_status st = fs::status(file, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) {
    why = ec.message();
    return false;
  }
  if (!fs::exists(st)) {
    why.clear();
    return false;
  }
  if (!fs::is_regular_file(st)) {
    why = "not a regular file";
    return false;
  }
  std::uintmax_t size = fs::file_size(file, ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  if (size > kMaxContentFileBytes) {
    why = "larger than " + std::to_string(kMaxContentFileBytes >> 20) + " MiB";
    return false;
  }
  return true;
}

// Reads and parses one YAML file; nullptr with the problem reported.
std::shared_ptr<yaml::Document> LoadYamlFile(const fs::path& file, const std::string& display,
                                             ContentReport& report, bool quietIfMissing) {
  std::string why;
  if (!IsContentFile(file, why)) {
    if (!why.empty())
      report.Error(display, 0, 0, "cannot open the file: " + why);
    else if (!quietIfMissing)
      report.Error(display, 0, 0, "cannot open the file");
    return nullptr;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (!quietIfMissing) report.Error(display, 0, 0, "cannot open the file");
    return nullptr;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  std::string error;
  yaml::Mark mark;
  auto doc = yaml::Document::Parse(text, error, mark);
  if (!doc) report.Error(display, mark.line + 1, mark.column + 1, "not valid YAML: " + error);
  return doc;
}

// [SECTION] Reading and expanding files

// Objects nest at most this deep, counting children, templates and includes.
constexpr int kMaxNesting = 64;
// A scene expands (templates and includes written out) to at most this many objects.
constexpr size_t kMaxObjects = 200'000;
// Errors reported for one file before the rest are summed up.
constexpr size_t kMaxErrors = 500;

class Reader {
 public:
  Reader(const fs::path& root, ContentReport& report) : root_(root), report_(report) {}

  std::shared_ptr<SceneDocument> ReadScene(const fs::path& file) {
    auto doc = std::make_shared<SceneDocument>();
    doc->file = Display(file);
    doc->name = file.stem().string();
    yaml::Node top;
    if (!Load(file, top)) return nullptr;
    const std::string& fileName = Intern(Display(file));
    if (!top.IsMap()) {
      Error(SourceOf(fileName, top),
            "a scene file is a map with 'objects:' (and optionally 'name:', 'materials:')");
      return nullptr;
    }
    for (const auto& kv : top.Pairs()) {
      std::string key = kv.first.AsString();
      if (key == "name") {
        doc->name = kv.second.AsString();
      } else if (key == "materials") {
        ReadMaterials(fileName, kv.second, *doc);
      } else if (key == "objects") {
        ReadObjectList(fileName, kv.second, nullptr, doc->roots, 0);
      } else {
        Error(SourceOf(fileName, kv.first),
              "unknown key '" + key + "' (a scene has name, materials and objects)");
      }
    }
    CheckSiblings(doc->roots);
    return doc;
  }

  ContentReport& Report() { return report_; }
  // Template names by file, kept by the document for later passes over it.
  void UseTemplateNames(std::map<const std::string*, std::string>& names) { templates_ = &names; }
  std::map<const std::string*, std::string> TakeTemplateNames() { return std::move(ownTemplates_); }
  // Faults met in more than one use of a template name the template and the count.
  void SumTemplateFaults() {
    for (const auto& [key, fault] : templateFaults_) {
      if (fault.uses < 2 || fault.error >= report_.errors.size()) continue;
      std::string& message = report_.errors[fault.error].message;
      message = WithoutObject(message) + " (in " + std::to_string(fault.uses) +
                " uses of template " + templates_->at(fault.file) + ")";
    }
    templateFaults_.clear();
  }
  // "/Path/Of/Object: what" -> "what"
  static std::string WithoutObject(const std::string& message) {
    if (message.empty() || message[0] != '/') return message;
    size_t colon = message.find(": ");
    return colon == std::string::npos ? message : message.substr(colon + 2);
  }
  // After kMaxErrors the rest of a file's errors are summed up in one line.
  // A fault written in a template is reported once for all its uses.
  void Error(const Source& s, std::string message) {
    if (s.file && templates_->count(s.file)) {
      std::string key = *s.file + ":" + std::to_string(s.line) + ":" +
                        std::to_string(s.column) + ":" + WithoutObject(message);
      auto [it, fresh] = templateFaults_.try_emplace(key);
      if (!fresh) {
        ++it->second.uses;
        return;
      }
      it->second = {report_.errors.size(), 1, s.file};
      if (errorCount_ >= kMaxErrors) templateFaults_.erase(it);  // not listed: nothing to sum
    }
    if (++errorCount_ > kMaxErrors) {
      if (errorCount_ == kMaxErrors + 1)
        report_.Error(s.file ? *s.file : std::string(), s.line, s.column,
                      "more than " + std::to_string(kMaxErrors) + " errors; the rest are not shown");
      return;
    }
    report_.Error(s.file ? *s.file : std::string(), s.line, s.column, std::move(message));
  }
  // File names live here, so sources can point at them.
  const std::string& Intern(std::string name) { return fileNames_.emplace_back(std::move(name)); }
  std::deque<std::string> TakeFileNames() { return std::move(fileNames_); }

 private:
  // Files are named as the user gave them: built on the content folder or the
  // scene file as written on the command line, so the name works from where
  // the command ran.
  static std::string Display(const fs::path& file) { return file.lexically_normal().string(); }

  // `quietIfMissing`: the caller reports a missing file in its own words.
  bool Load(const fs::path& file, yaml::Node& out, bool quietIfMissing = false) {
    auto doc = LoadYamlFile(file, Display(file), report_, quietIfMissing);
    if (!doc) return false;
    out = doc->Root();
    docs_.push_back(std::move(doc));
    return true;
  }

 public:
  // Every file read stays alive as long as the document built from it.
  std::vector<std::shared_ptr<yaml::Document>> TakeFiles() { return std::move(docs_); }

 private:
  // A template or include file, read once per load however often it is used.
  struct UsedFile {
    bool ok = false;
    std::string why;                  // when not ok: the OS's reason, "" when absent
    yaml::Node top;
    const std::string* name = nullptr;  // for messages
  };
  const UsedFile& Use(const fs::path& path) {
    auto [it, fresh] = used_.try_emplace(path.native());
    UsedFile& f = it->second;
    if (!fresh) return f;
    f.name = &Intern(Display(path));
    if (!IsContentFile(path, f.why)) return f;
    f.ok = Load(path, f.top);
    if (!f.ok) f.why = "unreadable";  // reported by Load
    return f;
  }
  void ReadMaterials(const std::string& file, const yaml::Node& node, SceneDocument& doc) {
    if (!node.IsMap()) {
      Error(SourceOf(file, node), "'materials' is a map of name to {color, picture}");
      return;
    }
    for (const auto& kv : node.Pairs()) {
      Material m;
      m.name = kv.first.AsString();
      if (!ReadMaterialBody(file, kv.second, m)) continue;
      doc.materials[m.name] = m;
    }
  }

 public:
  // {color: [r, g, b, a], picture: name}
  bool ReadMaterialBody(const std::string& file, const yaml::Node& node, Material& m) {
    if (!node.IsMap()) {
      Error(SourceOf(file, node), "a material is a map with color and picture");
      return false;
    }
    for (const auto& kv : node.Pairs()) {
      std::string key = kv.first.AsString();
      if (key == "color") {
        if (!ReadColor(file, kv.second, m.color)) return false;
      } else if (key == "picture") {
        m.picture.name = kv.second.AsString();
      } else if (key == "name") {
        m.name = kv.second.AsString();
      } else {
        Error(SourceOf(file, kv.first),
              "unknown material key '" + key + "' (color, picture, name)");
        return false;
      }
    }
    return true;
  }

  bool ReadColor(const std::string& file, const yaml::Node& node, glm::vec4& out) {
    if (node.IsScalar()) {
      std::string s = node.Scalar();
      if (s.size() == 7 || s.size() == 9) {
        if (s[0] == '#') {
          unsigned v = 0;
          auto [p, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), v, 16);
          if (ec == std::errc() && p == s.data() + s.size()) {
            if (s.size() == 7) v = (v << 8) | 0xff;
            out = glm::vec4((v >> 24) & 0xff, (v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff) / 255.0f;
            return true;
          }
        }
      }
    } else if (node.IsSequence() && (node.size() == 3 || node.size() == 4)) {
      float c[4] = {1, 1, 1, 1};
      bool ok = true;
      for (size_t i = 0; i < node.size(); ++i) ok = ok && ReadFloat(node[i], c[i]);
      if (ok) {
        out = glm::vec4(c[0], c[1], c[2], c[3]);
        return true;
      }
    }
    Error(SourceOf(file, node),
          "expected a colour: [r, g, b], [r, g, b, a] (0 to 1) or \"#rrggbb\"");
    return false;
  }

  static bool ReadFloat(const yaml::Node& node, float& out) { return yaml::ToFloat(node, out); }
  static bool ReadInt(const yaml::Node& node, int& out) { return yaml::ToInt(node, out); }
  static bool ReadBool(const yaml::Node& node, bool& out) { return yaml::ToBool(node, out); }

  static bool ParseVec(const yaml::Node& node, float* out, size_t n) {
    if (!node.IsSequence() || node.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
      if (!ReadFloat(node[i], out[i])) return false;
    return true;
  }

  bool ReadVec(const std::string& file, const yaml::Node& node, float* out, size_t n,
               const std::string& what) {
    if (ParseVec(node, out, n)) return true;
    Error(SourceOf(file, node),
          what + ": expected " + (n == 3 ? "[x, y, z]" : "[x, y]") + " numbers");
    return false;
  }

 private:
  void ReadObjectList(const std::string& file, const yaml::Node& list, ObjNode* parent,
                      std::vector<std::unique_ptr<ObjNode>>& out, int depth) {
    if (!list.IsSequence()) {
      if (!list.IsNull()) Error(SourceOf(file, list), "expected a list of objects");
      return;
    }
    for (const yaml::Node& item : list.Items()) {
      if (stopped_) return;
      if (item.IsMap() && item["include"] && item.size() == 1) {
        Include(file, item["include"], parent, out, depth);
        continue;
      }
      auto obj = ReadObject(file, item, parent, depth);
      if (obj) out.push_back(std::move(obj));
    }
  }

  // False (reported) when one more level would nest objects too deep.
  bool CheckDepth(const std::string& file, const yaml::Node& at, int depth) {
    if (depth < kMaxNesting) return true;
    Error(SourceOf(file, at), "objects nest more than " + std::to_string(kMaxNesting) +
                                  " deep (children, templates and includes counted)");
    stopped_ = true;
    return false;
  }

  // The file at `path` when it can be read; nullptr (reported, with where it
  // was looked for or the OS's reason) when it is absent, refused or broken.
  enum class Kind { Include, Template };
  const UsedFile* Open(const std::string& file, const yaml::Node& at, const fs::path& path,
                       Kind kind) {
    const UsedFile& f = Use(path);
    if (f.ok) return &f;
    if (f.why == "unreadable") return nullptr;
    std::string name = at.AsString();
    std::string what = kind == Kind::Include ? "cannot include '" + name + "'"
                                             : "no template '" + name + "'";
    if (!f.why.empty())
      what += " (" + *f.name + ": " + f.why + ")";
    else if (kind == Kind::Include)
      what += ": no such file in the content folder";
    else
      what += " (looked for " + *f.name + ")";
    Error(SourceOf(file, at), what);
    return nullptr;
  }

  // A file already being expanded further up makes a loop, reported with its chain.
  bool Enters(const std::string& file, const yaml::Node& at, const UsedFile& f,
              const std::string& what) {
    if (std::find(open_.begin(), open_.end(), &f) == open_.end()) {
      open_.push_back(&f);
      return true;
    }
    std::string chain;
    for (auto it = std::find(open_.begin(), open_.end(), &f); it != open_.end(); ++it)
      chain += *(*it)->name + " -> ";
    Error(SourceOf(file, at), what + " uses itself (" + chain + *f.name + ")");
    return false;
  }

  void Include(const std::string& file, const yaml::Node& name, ObjNode* parent,
               std::vector<std::unique_ptr<ObjNode>>& out, int depth) {
    if (!CheckDepth(file, name, depth)) return;
    const UsedFile* f = Open(file, name, root_ / name.AsString(), Kind::Include);
    if (!f) return;
    if (!f->top.IsMap() || !f->top["objects"]) {
      Error(SourceOf(*f->name, f->top), "an included file is a map with 'objects:'");
      return;
    }
    if (!Enters(file, name, *f, "the include '" + name.AsString() + "'")) return;
    ReadObjectList(*f->name, f->top["objects"], parent, out, depth + 1);
    open_.pop_back();
  }

  std::unique_ptr<ObjNode> ReadTemplate(const std::string& file, const yaml::Node& name,
                                        ObjNode* parent, int depth) {
    if (!CheckDepth(file, name, depth)) return nullptr;
    std::string rel = name.AsString();
    const UsedFile* f = Open(file, name, root_ / "templates" / (rel + ".yaml"), Kind::Template);
    if (!f) return nullptr;
    (*templates_)[f->name] = rel;
    if (!Enters(file, name, *f, "the template '" + rel + "'")) return nullptr;
    auto obj = ReadObject(*f->name, f->top, parent, depth + 1);
    open_.pop_back();
    return obj;
  }

  std::unique_ptr<ObjNode> ReadObject(const std::string& file, const yaml::Node& node,
                                      ObjNode* parent, int depth) {
    if (!node.IsMap()) {
      Error(SourceOf(file, node), "an object is a map with name, components, children...");
      return nullptr;
    }
    if (stopped_) return nullptr;
    if (++objectCount_ > kMaxObjects) {
      Error(SourceOf(file, node), "the scene expands to more than " +
                                      std::to_string(kMaxObjects) + " objects");
      stopped_ = true;
      return nullptr;
    }
    std::unique_ptr<ObjNode> obj;
    if (const yaml::Node t = node["template"]) {
      obj = ReadTemplate(file, t, parent, depth);
      if (!obj) return nullptr;
    } else {
      obj = std::make_unique<ObjNode>();
    }
    obj->parent = parent;
    obj->source = SourceOf(file, node);
    std::optional<yaml::Node> overrides;
    for (const auto& kv : node.Pairs()) {
      std::string key = kv.first.AsString();
      const yaml::Node& v = kv.second;
      if (key == "name") {
        obj->name = v.AsString();
        if (obj->name.empty() || obj->name.find('/') != std::string::npos)
          Error(SourceOf(file, v), "an object name is non-empty text without '/'");
      } else if (key == "tag") {
        obj->tag = v.AsString();
      } else if (key == "active") {
        if (!ReadBool(v, obj->active)) Error(SourceOf(file, v), "active: expected true or false");
      } else if (key == "position") {
        ReadVec(file, v, &obj->position.x, 3, "position");
      } else if (key == "rotation") {
        ReadVec(file, v, &obj->rotation.x, 3, "rotation");
      } else if (key == "scale") {
        ReadVec(file, v, &obj->scale.x, 3, "scale");
      } else if (key == "components") {
        ReadComponents(file, v, *obj);
      } else if (key == "children") {
        if (CheckDepth(file, v, depth + 1)) ReadObjectList(file, v, obj.get(), obj->children, depth + 1);
      } else if (key == "template") {
        // read above
      } else if (key == "set") {
        overrides = v;
      } else {
        Error(SourceOf(file, kv.first),
              "unknown object key '" + key +
                  "' (name, tag, active, position, rotation, scale, components, "
                  "children, template, set)");
      }
    }
    if (obj->name.empty()) Error(obj->source, "the object has no name");
    for (auto& child : obj->children) child->parent = obj.get();
    if (overrides) ApplyOverrides(file, *overrides, *obj);
    CheckSiblings(obj->children);
    return obj;
  }

  void ReadComponents(const std::string& file, const yaml::Node& list, ObjNode& obj) {
    if (!list.IsSequence()) {
      Error(SourceOf(file, list), "components: expected a list of '- Type: {field: value}'");
      return;
    }
    for (const yaml::Node& item : list.Items()) {
      std::string typeName;
      yaml::Node fields;
      if (item.IsScalar()) {
        typeName = item.Scalar();
      } else if (item.IsMap() && item.size() == 1) {
        typeName = item.Pairs().front().first.AsString();
        fields = item.Pairs().front().second;
      } else {
        Error(SourceOf(file, item), "a component is written '- Type: {field: value, ...}'");
        continue;
      }
      // A type listed again (over a template) adds to or overrides its fields.
      CompNode* comp = obj.FindComponent(typeName);
      if (!comp) {
        obj.components.push_back(
            CompNode{typeName, Registry::Get().Find(typeName), SourceOf(file, item), {}});
        comp = &obj.components.back();
        if (!comp->type) Error(SourceOf(file, item), "unknown component type '" + typeName + "'");
      }
      if (fields && !fields.IsNull()) {
        if (!fields.IsMap()) {
          Error(SourceOf(file, fields), typeName + ": expected a map of field: value");
          continue;
        }
        for (const auto& kv : fields.Pairs())
          comp->Set(FieldValue{kv.first.AsString(), kv.second, SourceOf(file, kv.first)});
      }
    }
  }

  // set: {"Type.field": value, "Child/Path:Type.field": value}
  void ApplyOverrides(const std::string& file, const yaml::Node& map, ObjNode& obj) {
    if (!map.IsMap()) {
      Error(SourceOf(file, map),
            "set: expected a map of \"Type.field\" or \"Child/Path:Type.field\" to values");
      return;
    }
    for (const auto& kv : map.Pairs()) {
      std::string key = kv.first.AsString();
      Source src = SourceOf(file, kv.first);
      ObjNode* target = &obj;
      std::string rest = key;
      if (size_t colon = key.find(':'); colon != std::string::npos) {
        target = FindRelative(obj, key.substr(0, colon));
        rest = key.substr(colon + 1);
        if (!target) {
          Error(src, "set: " + obj.name + " has no child '" + key.substr(0, colon) + "'");
          continue;
        }
      }
      size_t dot = rest.find('.');
      if (dot == std::string::npos) {
        Error(src, "set: '" + key + "' should be Type.field");
        continue;
      }
      std::string type = rest.substr(0, dot);
      CompNode* comp = target->FindComponent(type);
      if (!comp) {
        Error(src, "set: " + target->name + " has no " + type + " component");
        continue;
      }
      comp->Set(FieldValue{rest.substr(dot + 1), kv.second, src});
    }
  }

  void CheckSiblings(const std::vector<std::unique_ptr<ObjNode>>& list) {
    std::set<std::string> seen;
    for (const auto& o : list) {
      if (o->name.empty()) continue;
      if (!seen.insert(o->name).second)
        Error(o->source, "two objects named '" + o->name + "' under the same parent (" +
                             (o->parent ? o->parent->Path() : std::string("scene root")) +
                             "); paths must name one object");
    }
  }

 public:
  static ObjNode* FindRelative(ObjNode& from, std::string_view path) {
    ObjNode* at = &from;
    while (!path.empty()) {
      size_t slash = path.find('/');
      std::string_view part = path.substr(0, slash);
      path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        at = at->parent;
        if (!at) return nullptr;
        continue;
      }
      ObjNode* next = nullptr;
      for (auto& c : at->children)
        if (c->name == part) next = c.get();
      if (!next) return nullptr;
      at = next;
    }
    return at;
  }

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

// [SECTION] Checking and applying field values

// Tells whether a component of type `have` can stand where a Ref<want> is expected.
bool TypeFits(const TypeInfo& have, const FieldType& want) {
  static std::map<std::pair<std::type_index, std::type_index>, bool> cache;
  auto key = std::make_pair(have.type, want.componentType);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  bool fits = have.type == want.componentType;
  if (!fits) {
    // A probe instance answers what a dynamic_cast would.
    std::unique_ptr<Component> probe = have.create();
    fits = want.isA && want.isA(probe.get());
  }
  cache[key] = fits;
  return fits;
}

// Names the field being read (object path, component, field, index) only when a message needs it.
struct Where {
  const ObjNode* obj = nullptr;
  const std::string* type = nullptr;
  const std::string* field = nullptr;
  const Where* parent = nullptr;
  long index = -1;
  std::string Str() const {
    if (parent) return parent->Str() + (field ? "." + *field : "[" + std::to_string(index) + "]");
    return obj->Path() + ": " + *type + "." + *field;
  }
};

class Applier {
 public:
  Applier(Reader& reader, SceneDocument& doc, bool write)
      : reader_(reader), doc_(doc), write_(write) {}

  void ApplyAll() {
    for (auto& root : doc_.roots) ApplyObject(*root);
  }

  void ApplyObject(ObjNode& obj) {
    for (CompNode& comp : obj.components) ApplyComponent(obj, comp);
    for (auto& child : obj.children) ApplyObject(*child);
  }

 private:
  ObjNode* ResolvePath(ObjNode& from, const std::string& path) {
    if (path.empty()) return nullptr;
    if (path[0] == '/') {
      std::string_view rest(path);
      rest.remove_prefix(1);
      size_t slash = rest.find('/');
      std::string_view rootName = rest.substr(0, slash);
      for (auto& r : doc_.roots)
        if (r->name == rootName)
          return slash == std::string_view::npos ? r.get()
                                                 : Reader::FindRelative(*r, rest.substr(slash + 1));
      return nullptr;
    }
    return Reader::FindRelative(from, path);
  }

  void ApplyComponent(ObjNode& obj, CompNode& comp) {
    if (!comp.type) return;  // reported when read
    Component* target = nullptr;
    if (write_ && obj.created) {
      for (auto& c : obj.created->GetComponentList())
        if (c->GetType() == comp.type) target = c.get();
    }
    for (const FieldValue& fv : comp.values) {
      Where where{&obj, &comp.typeName, &fv.key};
      if (fv.key == "enabled") {
        bool on = true;
        if (!Reader::ReadBool(fv.value, on))
          reader_.Error(SourceOf(*fv.source.file, fv.value),
                        where.Str() + ": expected true or false");
        else if (target)
          target->SetEnabled(on);
        continue;
      }
      if (fv.key == "onClick" && comp.type->type == typeid(Button)) {
        ApplyBindings(obj, fv, where, target ? static_cast<Button*>(target) : nullptr);
        continue;
      }
      const FieldInfo* field = comp.type->FindField(fv.key);
      if (!field) {
        std::string known;
        for (const auto& f : comp.type->fields) known += (known.empty() ? "" : ", ") + f.name;
        reader_.Error(fv.source, obj.Path() + ": " + comp.typeName + " has no field '" + fv.key +
                                     "'" + (known.empty() ? "" : " (fields: " + known + ")"));
        continue;
      }
      void* addr = target ? comp.type->FieldAddress(*target, *field) : nullptr;
      Apply(*field->type, addr, fv.value, *fv.source.file, obj, where);
    }
  }

  void Apply(const FieldType& type, void* addr, const yaml::Node& v, const std::string& file,
             ObjNode& obj, const Where& where) {
    auto fail = [&](const std::string& what) {
      std::string got = v.IsScalar()     ? "'" + v.Scalar() + "'"
                        : v.IsSequence() ? "a list"
                        : v.IsMap()      ? "a map"
                                         : "nothing";
      reader_.Error(SourceOf(file, v), where.Str() + ": expected " + what + ", got " + got);
    };
    switch (type.kind) {
      case FieldKind::FieldKind_Int: {
        int x = 0;
        if (!Reader::ReadInt(v, x)) return fail("a whole number");
        if (addr) *static_cast<int*>(addr) = x;
        return;
      }
      case FieldKind::FieldKind_Float: {
        float x = 0;
        if (!Reader::ReadFloat(v, x)) return fail("a number");
        if (addr) *static_cast<float*>(addr) = x;
        return;
      }
      case FieldKind::FieldKind_Bool: {
        bool x = false;
        if (!Reader::ReadBool(v, x)) return fail("true or false");
        if (addr) *static_cast<bool*>(addr) = x;
        return;
      }
      case FieldKind::FieldKind_String:
      case FieldKind::FieldKind_Picture:
      case FieldKind::FieldKind_Sound:
      case FieldKind::FieldKind_AnimClip: {
        if (!v.IsScalar() && !v.IsNull()) return fail("text");
        std::string s = v.IsNull() ? std::string() : v.Scalar();
        if (!addr) return;
        if (type.kind == FieldKind::FieldKind_String) *static_cast<std::string*>(addr) = s;
        if (type.kind == FieldKind::FieldKind_Picture) static_cast<Picture*>(addr)->name = s;
        if (type.kind == FieldKind::FieldKind_Sound) static_cast<SoundClip*>(addr)->name = s;
        if (type.kind == FieldKind::FieldKind_AnimClip) static_cast<AnimClip*>(addr)->name = s;
        return;
      }
      case FieldKind::FieldKind_Vec2: {
        glm::vec2 x;
        if (!Reader::ParseVec(v, &x.x, 2)) return fail("[x, y] numbers");
        if (addr) *static_cast<glm::vec2*>(addr) = x;
        return;
      }
      case FieldKind::FieldKind_Vec3: {
        glm::vec3 x;
        if (!Reader::ParseVec(v, &x.x, 3)) return fail("[x, y, z] numbers");
        if (addr) *static_cast<glm::vec3*>(addr) = x;
        return;
      }
      case FieldKind::FieldKind_Color: {
        glm::vec4 x;
        if (!reader_.ReadColor(file, v, x)) return;
        if (addr) *static_cast<glm::vec4*>(addr) = x;
        return;
      }
      case FieldKind::FieldKind_Material: {
        Material m;
        if (v.IsScalar()) {
          auto it = doc_.materials.find(v.Scalar());
          if (it == doc_.materials.end())
            return fail("a material defined under 'materials:' or {color, picture}");
          m = it->second;
        } else if (!reader_.ReadMaterialBody(file, v, m)) {
          return;
        }
        if (addr) *static_cast<Material*>(addr) = m;
        return;
      }
      case FieldKind::FieldKind_Object:
      case FieldKind::FieldKind_Component: {
        if (v.IsNull()) {
          if (addr && type.bindObject) type.bindObject(addr, nullptr);
          if (addr && type.bindComponent) type.bindComponent(addr, nullptr);
          return;
        }
        if (!v.IsScalar()) return fail("an object path");
        ObjNode* ref = ResolvePath(obj, v.Scalar());
        if (!ref) {
          reader_.Error(SourceOf(file, v),
                        where.Str() + ": the path '" + v.Scalar() + "' names no object");
          return;
        }
        if (type.kind == FieldKind::FieldKind_Component) {
          bool has = false;
          for (const CompNode& c : ref->components)
            if (c.type && TypeFits(*c.type, type)) has = true;
          if (!has) {
            const TypeInfo* want = Registry::Get().Find(type.componentType);
            reader_.Error(SourceOf(file, v), where.Str() + ": " + ref->Path() + " has no " +
                                                 (want ? want->name : std::string("matching")) +
                                                 " component");
            return;
          }
          if (addr) type.bindComponent(addr, ref->created);
        } else if (addr) {
          type.bindObject(addr, ref->created);
        }
        return;
      }
      case FieldKind::FieldKind_Array: {
        if (!v.IsSequence()) return fail("a list");
        if (addr) type.arrayResize(addr, v.size());
        for (size_t i = 0; i < v.size(); ++i)
          Apply(*type.element, addr ? type.arrayAt(addr, i) : nullptr, v[i], file, obj,
                Where{.parent = &where, .index = static_cast<long>(i)});
        return;
      }
      case FieldKind::FieldKind_Record: {
        if (!v.IsMap()) return fail("a map of " + type.record->name + " fields");
        for (const auto& kv : v.Pairs()) {
          std::string key = kv.first.AsString();
          const FieldInfo* f = type.record->FindField(key);
          if (!f) {
            reader_.Error(SourceOf(file, kv.first),
                          where.Str() + ": " + type.record->name + " has no field '" + key + "'");
            continue;
          }
          Apply(*f->type, addr ? f->address(addr) : nullptr, kv.second, file, obj,
                Where{.field = &f->name, .parent = &where});
        }
        return;
      }
    }
  }

  // onClick: [{target: /Path, call: Type.Operation, arg: 3}]
  void ApplyBindings(ObjNode& obj, const FieldValue& fv, const Where& whereField, Button* button) {
    std::string where = whereField.Str();
    const std::string& file = *fv.source.file;
    if (!fv.value.IsSequence()) {
      reader_.Error(SourceOf(file, fv.value), where + ": expected a list of {target, call, arg}");
      return;
    }
    if (button) button->onClick.clear();
    for (size_t i = 0; i < fv.value.size(); ++i) {
      const yaml::Node& b = fv.value[i];
      std::string at = where + "[" + std::to_string(i) + "]";
      if (!b.IsMap() || !b["target"] || !b["call"]) {
        reader_.Error(SourceOf(file, b),
                      at + ": a binding is {target: /Path, call: Type.Operation, arg: N}");
        continue;
      }
      ClickBinding binding;
      binding.call = b["call"].AsString();
      ObjNode* target = ResolvePath(obj, b["target"].AsString());
      if (!target) {
        reader_.Error(SourceOf(file, b["target"]),
                      at + ": the path '" + b["target"].AsString() + "' names no object");
        continue;
      }
      if (b["arg"]) {
        if (!Reader::ReadInt(b["arg"], binding.arg)) {
          reader_.Error(SourceOf(file, b["arg"]), at + ": arg is a whole number");
          continue;
        }
        binding.hasArg = true;
      }
      for (const auto& kv : b.Pairs()) {
        std::string k = kv.first.AsString();
        if (k != "target" && k != "call" && k != "arg")
          reader_.Error(SourceOf(file, kv.first),
                        at + ": unknown binding key '" + k + "' (target, call, arg)");
      }
      size_t dot = binding.call.find('.');
      std::string typeName = binding.call.substr(0, dot);
      std::string opName = dot == std::string::npos ? std::string() : binding.call.substr(dot + 1);
      if (binding.call == "GameObject.SetActive") {
        binding.setActive = true;
        if (!binding.hasArg)
          reader_.Error(SourceOf(file, b["call"]), at + ": GameObject.SetActive needs arg 0 or 1");
        if (button && target->created) {
          binding.target = Ref<GameObject>(target->created);
          button->onClick.push_back(binding);
        }
        continue;
      }
      const TypeInfo* type = Registry::Get().Find(typeName);
      if (!type || opName.empty()) {
        reader_.Error(SourceOf(file, b["call"]),
                      at + ": '" + binding.call + "' is not Type.Operation of a known type");
        continue;
      }
      const OpInfo* op = type->FindOp(opName);
      if (!op) {
        std::string known;
        for (const auto& o : type->ops) known += (known.empty() ? "" : ", ") + o.name;
        reader_.Error(SourceOf(file, b["call"]),
                      at + ": " + typeName + " has no operation '" + opName + "'" +
                          (known.empty() ? "" : " (operations: " + known + ")"));
        continue;
      }
      if (binding.hasArg && !op->takesInt)
        reader_.Error(SourceOf(file, b["arg"]), at + ": " + binding.call + " takes no argument");
      if (!target->FindComponent(typeName)) {
        reader_.Error(SourceOf(file, b["target"]),
                      at + ": " + target->Path() + " has no " + typeName + " component");
        continue;
      }
      if (button && target->created) {
        binding.target = Ref<GameObject>(target->created);
        for (auto& c : target->created->GetComponentList())
          if (c->GetType() == type) binding.component = Ref<Component>(c.get());
        binding.op = op;
        button->onClick.push_back(binding);
      }
    }
  }

  Reader& reader_;
  SceneDocument& doc_;
  bool write_;
};

// [SECTION] Creating objects

void CreateObjects(Engine& engine, Scene& scene, ObjNode& node, GameObject* parent) {
  GameObject& o = engine.CreateObjectIn(scene, node.name, parent);
  node.created = &o;
  o.GetTransform().SetLocalPosition(node.position);
  o.GetTransform().SetLocalEulerAngles(node.rotation);
  o.GetTransform().SetLocalScale(node.scale);
  engine.SetTag(o, node.tag);
  for (const CompNode& c : node.components)
    if (c.type) o.AddComponent(*c.type);
  for (auto& child : node.children) CreateObjects(engine, scene, *child, &o);
  if (!node.active) o.SetActive(false);
}

void CallOnLoaded(Engine& engine, ObjNode& node) {
  if (node.created)
    for (auto& c : node.created->GetComponentList()) {
      Component* raw = c.get();
      engine.RunCallback(raw, [raw] { raw->OnLoaded(); });
    }
  for (auto& child : node.children) CallOnLoaded(engine, *child);
}

}  // namespace

// [SECTION] ContentLibrary

ContentLibrary::ContentLibrary(fs::path root) : root_(std::move(root)) {}
ContentLibrary::~ContentLibrary() = default;

bool ContentLibrary::LoadBuildList(ContentReport& report) {
  hasBuildList_ = false;
  buildList_ = BuildList{};
  fs::path file = root_ / "build.yaml";
  std::string name = (root_.filename() / "build.yaml").string();
  auto file_doc = LoadYamlFile(file, name, report, false);
  if (!file_doc) return false;
  yaml::Node top = file_doc->Root();
  size_t before = report.errors.size();
  if (!top.IsMap()) {
    report.Error(name, 1, 1, "the scene list is a map with 'first:' and 'scenes:'");
    return false;
  }
  for (const auto& kv : top.Pairs()) {
    std::string key = kv.first.AsString();
    Source src = SourceOf(name, kv.first);
    if (key == "first") {
      buildList_.first = kv.second.AsString();
    } else if (key == "scenes") {
      const yaml::Node& s = kv.second;
      if (!s.IsSequence()) {
        report.Error(name, src.line, src.column, "scenes: expected a list of {name: file}");
        continue;
      }
      for (const yaml::Node& e : s.Items()) {
        Source es = SourceOf(name, e);
        if (!e.IsMap() || e.size() != 1) {
          report.Error(name, es.line, es.column, "a scene entry is 'SceneName: scenes/file.yaml'");
          continue;
        }
        std::string n = e.Pairs().front().first.AsString();
        std::string f = e.Pairs().front().second.AsString();
        if (buildList_.FileOf(n))
          report.Error(name, es.line, es.column, "the scene name '" + n + "' is listed twice");
        else if (std::string why; !IsContentFile(root_ / f, why))
          report.Error(name, es.line, es.column,
                       "scene '" + n + "': no file " + f + (why.empty() ? "" : " (" + why + ")"));
        buildList_.scenes.emplace_back(n, f);
      }
    } else if (key == "gravity") {
      const yaml::Node& g = kv.second;
      float v[3];
      if (g.IsSequence() && g.size() == 3 && Reader::ReadFloat(g[0], v[0]) &&
          Reader::ReadFloat(g[1], v[1]) && Reader::ReadFloat(g[2], v[2]))
        buildList_.gravity = {v[0], v[1], v[2]};
      else
        report.Error(name, src.line, src.column, "gravity: expected [x, y, z]");
    } else {
      report.Error(name, src.line, src.column,
                   "unknown key '" + key + "' (first, scenes, gravity)");
    }
  }
  if (buildList_.first.empty() && !buildList_.scenes.empty())
    buildList_.first = buildList_.scenes.front().first;
  if (!buildList_.first.empty() && !buildList_.FileOf(buildList_.first))
    report.Error(name, 1, 1, "first: '" + buildList_.first + "' is not in the scene list");
  hasBuildList_ = report.errors.size() == before;
  return hasBuildList_;
}

std::shared_ptr<SceneDocument> ContentLibrary::ReadScene(std::string_view name,
                                                         ContentReport& report, bool checkFields) {
  const std::string* file = hasBuildList_ ? buildList_.FileOf(name) : nullptr;
  if (!file) {
    report.Error((root_ / "build.yaml").string(), 0, 0,
                 "no scene named '" + std::string(name) + "' in the scene list");
    return nullptr;
  }
  auto doc = ReadSceneFile(root_ / *file, report, checkFields);
  if (doc) doc->name = std::string(name);
  return doc;
}

std::shared_ptr<SceneDocument> ContentLibrary::ReadSceneFile(const fs::path& file,
                                                             ContentReport& report,
                                                             bool checkFields) {
  size_t before = report.errors.size();
  Reader reader(root_, report);
  std::shared_ptr<SceneDocument> doc = reader.ReadScene(file);
  if (!doc) return nullptr;
  doc->files = reader.TakeFiles();
  doc->fileNames = reader.TakeFileNames();
  doc->templates = reader.TakeTemplateNames();
  reader.UseTemplateNames(doc->templates);
  if (checkFields) Applier(reader, *doc, false).ApplyAll();
  reader.SumTemplateFaults();
  if (report.errors.size() != before) return nullptr;
  return doc;
}

bool ContentLibrary::Instantiate(Engine& engine, const SceneDocument& document, Scene& scene,
                                 ContentReport& report) {
  size_t before = report.errors.size();
  // `created` is scratch state of one instantiation; the document itself is not changed.
  SceneDocument& doc = const_cast<SceneDocument&>(document);
  bool wasLoading = engine.IsLoading();
  engine.BeginLoading();
  for (auto& root : doc.roots) CreateObjects(engine, scene, *root, nullptr);
  Reader reader(root_, report);
  reader.UseTemplateNames(doc.templates);
  Applier(reader, doc, true).ApplyAll();
  reader.SumTemplateFaults();
  for (auto& root : doc.roots) CallOnLoaded(engine, *root);
  if (!wasLoading) engine.EndLoading();
  return report.errors.size() == before;
}

// [SECTION] Player texts

namespace {

class TextLister {
 public:
  explicit TextLister(const SceneDocument& doc) : doc_(doc) {}
  std::vector<ContentText> out;

  void Object(const ObjNode& obj) {
    for (const CompNode& comp : obj.components) {
      if (!comp.type) continue;
      const ObjNode* shown = ShownIn(obj, comp);
      for (const FieldValue& fv : comp.values) {
        if (comp.Find(fv.key) != &fv || !fv.source.file) continue;  // overridden later
        const FieldInfo* field = comp.type->FindField(fv.key);
        if (!field) continue;
        Walk(fv.value, *field->type, field->playerText, comp.typeName + "." + fv.key,
             *fv.source.file, obj, shown, {});
      }
    }
    for (const auto& child : obj.children) Object(*child);
  }

 private:
  void Walk(const yaml::Node& v, const FieldType& type, bool playerText, const std::string& path,
            const std::string& file, const ObjNode& obj, const ObjNode* shown,
            const std::string& speaker) {
    if (type.kind == FieldKind::FieldKind_String && playerText && v.IsScalar()) {
      // Numbers and signs ("12", "<<") read the same in every language.
      if (std::none_of(v.Scalar().begin(), v.Scalar().end(),
                       [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || (c & 0x80); }))
        return;
      ContentText t{.text = v.Scalar(), .file = file, .line = v.GetMark().line + 1,
                    .object = obj.Path(), .field = path, .speaker = speaker};
      if (shown) Describe(*shown, t);
      out.push_back(std::move(t));
    } else if (type.kind == FieldKind::FieldKind_Array && type.element && v.IsSequence()) {
      for (size_t i = 0; i < v.size(); ++i)
        Walk(v[i], *type.element, playerText, path + "[" + std::to_string(i) + "]", file, obj,
             shown, speaker);
    } else if (type.kind == FieldKind::FieldKind_Record && type.record && v.IsMap()) {
      std::string said = speaker;  // a record's portrait names who says its text
      for (const auto& [key, value] : v.Pairs()) {
        const FieldInfo* f = type.record->FindField(key.AsString());
        if (f && f->type->kind == FieldKind::FieldKind_Picture && value.IsScalar())
          said = value.Scalar();
      }
      for (const auto& [key, value] : v.Pairs())
        if (const FieldInfo* f = type.record->FindField(key.AsString()))
          Walk(value, *f->type, f->playerText, path + "." + key.AsString(), file, obj, shown,
               said);
    }
  }

  // The Text a component's texts are shown in: its own object's for a Text,
  // else the one Text it names, if it names exactly one.
  const ObjNode* ShownIn(const ObjNode& obj, const CompNode& comp) const {
    if (comp.type->type == typeid(Text)) return &obj;
    const FieldValue* only = nullptr;
    for (const FieldInfo& f : comp.type->fields) {
      if (f.type->kind != FieldKind::FieldKind_Component || f.type->componentType != typeid(Text))
        continue;
      if (only) return nullptr;
      only = comp.Find(f.name);
      if (!only) return nullptr;
    }
    if (!only || !only->value.IsScalar()) return nullptr;
    return Resolve(obj, only->value.Scalar());
  }

  const ObjNode* Resolve(const ObjNode& from, const std::string& path) const {
    if (path.empty()) return nullptr;
    if (path == ".") return &from;
    if (path[0] != '/') return Reader::FindRelative(const_cast<ObjNode&>(from), path);
    std::string_view rest(path);
    rest.remove_prefix(1);
    size_t slash = rest.find('/');
    for (const auto& r : doc_.roots)
      if (r->name == rest.substr(0, slash))
        return slash == std::string_view::npos ? r.get()
                                               : Reader::FindRelative(*r, rest.substr(slash + 1));
    return nullptr;
  }

  static void Describe(const ObjNode& shown, ContentText& t) {
    t.shownIn = shown.Path();
    // A label stretched over its button (size 0) has the button's box.
    for (const ObjNode* box = &shown; box && t.boxWidth <= 0; box = box->parent)
      for (const CompNode& c : box->components) {
        const FieldValue* size = c.typeName == "RectTransform" ? c.Find("size") : nullptr;
        if (size && size->value.IsSequence() && size->value.size() == 2) {
          Reader::ReadFloat(size->value[0], t.boxWidth);
          Reader::ReadFloat(size->value[1], t.boxHeight);
        }
      }
    for (const CompNode& c : shown.components) {
      const FieldValue* font = c.typeName == "Text" ? c.Find("fontSize") : nullptr;
      if (font) Reader::ReadInt(font->value, t.fontSize);
    }
  }

  const SceneDocument& doc_;
};

}  // namespace

std::vector<ContentText> ListPlayerTexts(const SceneDocument& document) {
  TextLister lister(document);
  for (const auto& root : document.roots) lister.Object(*root);
  return std::move(lister.out);
}

}  // namespace hearth
