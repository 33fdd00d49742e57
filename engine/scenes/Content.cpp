// Content files: the scene list (build.yaml) and the scene library's way in.
// Reports, the scene list, the places a document wrote things, and reading a
// scene into a checked document; the reading, expansion, checking and
// instantiation themselves are in ContentRead.cpp, ContentExpand.cpp,
// ContentCheck.cpp and ContentInstantiate.cpp.
//
// May use: engine/core, engine/yaml.
#include "engine/scenes/Content.h"

#include <charconv>
#include <map>
#include <ostream>

#include "engine/scenes/ContentChecks.h"
#include "engine/scenes/detail/SceneDocument.h"

namespace hearth {

using namespace content;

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

// Errors come first and carry no prefix; warnings and notes follow, marked as such.
void ContentReport::Print(std::ostream& out) const {
  for (const auto& e : errors) out << e.Format() << '\n';
  for (const auto& w : warnings) out << "warning: " << w.Format() << '\n';
  for (const auto& n : notes) out << "note: " << n << '\n';
}

// A linear search in listed order, so the first of two equal names wins. The pointer leads into
// `scenes` itself and is good only until that list is changed or reloaded.
const std::string* BuildList::FileOf(std::string_view name) const {
  for (const auto& [n, f] : scenes)
    if (n == name) return &f;
  return nullptr;
}

// [SECTION] Documents

std::string SceneNameOf(const SceneDocument& document) {
  return document.name;
}

namespace {
// Walks the node and everything below it, depth first, stopping at the first hit. A component
// whose type is null is passed over.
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
  // The keys are owned strings, and std::less<> lets Find look them up by string_view without
  // building one. The values are bare pointers into the document, so it must outlive the locator.
  std::map<std::string, const ObjNode*, std::less<>> byPath;
  void Add(const ObjNode& node) {
    // emplace leaves an existing entry alone: if two objects share a path, the one met first,
    // parents before children, is the one found.
    byPath.emplace(node.Path(), &node);
    for (const auto& child : node.children) Add(*child);
  }
};

ContentLocator::ContentLocator(const SceneDocument& document) : impl_(std::make_unique<Impl>()) {
  for (const auto& root : document.roots) impl_->Add(*root);
}
// Defined here, where Impl is complete, because the unique_ptr has to be able to delete it.
ContentLocator::~ContentLocator() = default;

// Narrows the place step by step, from object to component to field to entry within the field, and
// returns the deepest one it reached. Only an unknown object path gives an empty Place.
ContentLocator::Place ContentLocator::Find(std::string_view objectPath, std::string_view component,
                                           std::string_view fieldPath) const {
  auto it = impl_->byPath.find(objectPath);
  if (it == impl_->byPath.end()) return {};
  const ObjNode& obj = *it->second;
  auto place = [](const Source& s) {
    return Place{s.file ? *s.file : std::string(), s.line, s.column};
  };
  Place at = place(obj.source);
  const CompNode* comp = nullptr;
  // The loop runs to the end, so with several components of one type name the last one is taken.
  for (const CompNode& c : obj.components)
    if (c.typeName == component) comp = &c;
  if (!comp) return at;
  // A component with no file of its own keeps the object's place.
  if (comp->source.file) at = place(comp->source);
  // The field's own name, then list entries ("[3]") and record fields (".talk").
  size_t end = fieldPath.find_first_of(".[");
  const FieldValue* value = comp->Find(fieldPath.substr(0, end));
  if (!value) return at;
  at = place(value->source);
  yaml::Node node = value->value;
  std::string_view rest =
      end == std::string_view::npos ? std::string_view{} : fieldPath.substr(end);
  // Each turn takes one step off the front of `rest`. For "lines[3].talk" the field is "lines" and
  // `rest` starts as "[3].talk"; the first turn moves to entry 3, the second to its key "talk",
  // and then `rest` is empty.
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
    // A step that leads nowhere (index past the end, missing key, wrong kind of node) ends the
    // walk with the last place found.
    if (!next) break;
    node = next;
    // A node without a mark leaves `at` on the nearest enclosing place.
    if (node.GetMark().line >= 0) at = place(SourceOf(*value->source.file, node));
  }
  return at;
}

// [SECTION] ContentLibrary

ContentLibrary::ContentLibrary(fs::path root) : root_(std::move(root)) {}
ContentLibrary::~ContentLibrary() = default;

bool ContentLibrary::LoadBuildList(ContentReport& report) {
  // Cleared before anything can fail, so a failed reload doesn't leave the previous list in use.
  hasBuildList_ = false;
  buildList_ = BuildList{};
  fs::path file = root_ / "build.yaml";
  std::string name = (root_.filename() / "build.yaml").string();
  auto file_doc = LoadYamlFile(file, name, report, false);
  if (!file_doc) return false;
  yaml::Node top = file_doc->Root();
  // The report may already hold errors from elsewhere; only those added after this point decide
  // the result.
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
        // A faulty entry is listed as well, so that a `first:` naming it isn't also reported as
        // missing. It is added after the FileOf test, which would otherwise find the entry itself.
        buildList_.scenes.emplace_back(n, f);
      }
    } else if (key == "gravity") {
      // Gravity is replaced only when all three numbers read; otherwise it keeps its default.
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
  // Without a `first:`, the first scene listed is used. A file with neither passes both tests.
  if (buildList_.first.empty() && !buildList_.scenes.empty())
    buildList_.first = buildList_.scenes.front().first;
  if (!buildList_.first.empty() && !buildList_.FileOf(buildList_.first))
    report.Error(name, 1, 1, "first: '" + buildList_.first + "' is not in the scene list");
  hasBuildList_ = report.errors.size() == before;
  return hasBuildList_;
}

std::shared_ptr<SceneDocument> ContentLibrary::ReadScene(std::string_view name,
                                                         ContentReport& report, bool checkFields) {
  // A list that loaded with errors counts as no list, even though buildList_ may be partly filled.
  const std::string* file = hasBuildList_ ? buildList_.FileOf(name) : nullptr;
  if (!file) {
    report.Error((root_ / "build.yaml").string(), 0, 0, SceneNameFault(name, buildList_));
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
  // The names move from the reader to the document, and the reader is then pointed at the
  // document's copy, so these two calls must stay in this order and before the field values are
  // applied.
  doc->templates = reader.TakeTemplateNames();
  reader.UseTemplateNames(doc->templates);
  if (checkFields) ApplyFieldValues(reader, *doc, false);
  reader.SumTemplateFaults();
  // Has to run before the count is compared, since the comparison judges the errors as this call
  // leaves them.
  DropFollowOns(report, before);
  // One new error discards the whole document; warnings, and errors reported before this call, do
  // not.
  if (report.errors.size() != before) return nullptr;
  return doc;
}

}  // namespace hearth
