// Reading a scene file: the file itself (refused when it is not a plain file
// or too large), its objects, components, field values and materials, each
// with the place it was written. Templates and includes are expanded as they
// are met (ContentExpand.cpp).
//
// May use: engine/core, engine/yaml.
#include <charconv>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "engine/scenes/detail/SceneDocument.h"

namespace hearth {
namespace content {

// [SECTION] Files

// Content files larger than this are refused (no content file comes near it).
constexpr std::uintmax_t kMaxContentFileBytes = 64u << 20;

// Tells whether `file` is a regular file; false with the OS's reason in `why`
// ("" when it does not exist).
bool IsContentFile(const fs::path& file, std::string& why) {
  std::error_code ec;
  fs::file_status st = fs::status(file, ec);
  // A missing path can set the error code as well, so that one code is let through: the exists
  // test below turns it into an empty reason, where other failures give the system's own words.
  if (ec && ec != std::errc::no_such_file_or_directory) {
    why = ec.message();
    return false;
  }
  if (!fs::exists(st)) {
    why.clear();
    return false;
  }
  // fs::status follows symbolic links, so a link to a plain file passes. Folders, pipes and
  // devices are turned away here, before anything opens them; reading a pipe could wait for ever.
  if (!fs::is_regular_file(st)) {
    why = "not a regular file";
    return false;
  }
  std::uintmax_t size = fs::file_size(file, ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  // The limit is 64 * 1048576 = 67108864 bytes. A file of exactly that size still passes, and the
  // shift by 20 turns the number back into 64 for the message.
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
  // An empty reason means the file does not exist, and that is what `quietIfMissing` silences
  // here. A file that exists but is refused is reported whatever the flag says.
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

// [SECTION] Reading

std::shared_ptr<SceneDocument> Reader::ReadScene(const fs::path& file) {
  // The document is returned even when faults were reported on the way; nullptr means that the
  // file could not be loaded or is not a map. A caller has to look at the report to know whether
  // the scene is sound.
  auto doc = std::make_shared<SceneDocument>();
  doc->file = Display(file);
  doc->name = file.stem().string();
  yaml::Node top;
  if (!Load(file, top)) return nullptr;
  // A Source carries its file as a pointer, which Error compares with the template names by
  // address, so the interned string is used here and not a temporary.
  const std::string& fileName = Intern(Display(file));
  if (!top.IsMap()) {
    Error(SourceOf(fileName, top),
          "a scene file is a map with 'objects:' (and optionally 'name:', 'materials:')");
    return nullptr;
  }
  for (const auto& kv : top.Pairs()) {
    std::string key = kv.first.AsString();
    if (key == "name") {
      // Replaces the default taken from the file name: without this key "harbour.yaml" gives a
      // scene called "harbour".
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
  // Waits until the whole file is read, because includes add their objects to the same list of
  // roots and can clash with names written here.
  CheckSiblings(doc->roots);
  return doc;
}

// `quietIfMissing`: the caller reports a missing file in its own words.
bool Reader::Load(const fs::path& file, yaml::Node& out, bool quietIfMissing) {
  auto doc = LoadYamlFile(file, Display(file), report_, quietIfMissing);
  if (!doc) return false;
  // The root is taken before the pointer is moved into docs_; after the move `doc` is null.
  out = doc->Root();
  docs_.push_back(std::move(doc));
  return true;
}

// A material with a fault is left out and the others are still read. It is filed under m.name as
// it stands after the body, so a 'name' key inside the body wins over the map key, and a later
// material of the same name replaces an earlier one.
void Reader::ReadMaterials(const std::string& file, const yaml::Node& node, SceneDocument& doc) {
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

// {color: [r, g, b, a], picture: name}
bool Reader::ReadMaterialBody(const std::string& file, const yaml::Node& node, Material& m) {
  // Stops at the first fault, when `m` may already hold the keys before it; the caller throws `m`
  // away on false.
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
      Error(SourceOf(file, kv.first), "unknown material key '" + key + "' (color, picture, name)");
      return false;
    }
  }
  return true;
}

// Takes "#rrggbb", "#rrggbbaa" or a list of three or four numbers. Each form that fails falls
// through to the one error at the end, and `out` keeps its old value then.
bool Reader::ReadColor(const std::string& file, const yaml::Node& node, glm::vec4& out) {
  if (node.IsScalar()) {
    std::string s = node.Scalar();
    if (s.size() == 7 || s.size() == 9) {
      if (s[0] == '#') {
        unsigned v = 0;
        auto [p, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), v, 16);
        // The parse must use up the whole text: "#12345g" stops at the g without an error code,
        // and is refused because p is not at the end.
        if (ec == std::errc() && p == s.data() + s.size()) {
          // Six digits get an opaque alpha, so both lengths unpack alike: "#ff8000" reads as
          // 0xff8000, becomes 0xff8000ff and gives 255, 128, 0, 255, which is about (1, 0.5, 0,
          // 1).
          if (s.size() == 7) v = (v << 8) | 0xff;
          out = glm::vec4((v >> 24) & 0xff, (v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff) / 255.0f;
          return true;
        }
      }
    }
  } else if (node.IsSequence() && (node.size() == 3 || node.size() == 4)) {
    // The fourth entry stays 1 for a list of three, which makes the colour opaque.
    float c[4] = {1, 1, 1, 1};
    bool ok = true;
    for (size_t i = 0; i < node.size(); ++i) ok = ok && ReadFloat(node[i], c[i]);
    if (ok) {
      out = glm::vec4(c[0], c[1], c[2], c[3]);
      return true;
    }
  }
  Error(SourceOf(file, node), "expected a colour: [r, g, b], [r, g, b, a] (0 to 1) or \"#rrggbb\"");
  return false;
}

// Reports nothing itself. The length must match exactly, and on false the numbers before the bad
// one are already in `out`: [1, x, 3] leaves out[0] at 1.
bool Reader::ParseVec(const yaml::Node& node, float* out, size_t n) {
  if (!node.IsSequence() || node.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (!ReadFloat(node[i], out[i])) return false;
  return true;
}

bool Reader::ReadVec(const std::string& file, const yaml::Node& node, float* out, size_t n,
                     const std::string& what) {
  if (ParseVec(node, out, n)) return true;
  Error(SourceOf(file, node),
        what + ": expected " + (n == 3 ? "[x, y, z]" : "[x, y]") + " numbers");
  return false;
}

void Reader::ReadObjectList(const std::string& file, const yaml::Node& list, ObjNode* parent,
                            std::vector<std::unique_ptr<ObjNode>>& out, int depth) {
  if (!list.IsSequence()) {
    // A key with nothing after it, such as a bare 'children:', is null and counts as an empty
    // list.
    if (!list.IsNull()) Error(SourceOf(file, list), "expected a list of objects");
    return;
  }
  for (const yaml::Node& item : list.Items()) {
    // Set once the nesting or object limit is passed. Testing it for each item lets the lists
    // further up end too, instead of reporting the same limit again and again.
    if (stopped_) return;
    // An include stands alone in its item. With other keys beside it the item is read as an
    // object, where 'include' is an unknown key.
    if (item.IsMap() && item["include"] && item.size() == 1) {
      // The same parent, list and depth are handed on, so the included objects land at this place
      // in the list, among their written neighbours.
      Include(file, item["include"], parent, out, depth);
      continue;
    }
    auto obj = ReadObject(file, item, parent, depth);
    if (obj) out.push_back(std::move(obj));
  }
}

std::unique_ptr<ObjNode> Reader::ReadObject(const std::string& file, const yaml::Node& node,
                                            ObjNode* parent, int depth) {
  if (!node.IsMap()) {
    Error(SourceOf(file, node), "an object is a map with name, components, children...");
    return nullptr;
  }
  if (stopped_) return nullptr;
  // An object made from a template counts here for its use and again when ReadTemplate reads the
  // template's top map, so the limit also bounds chains of templates that add no objects.
  if (++objectCount_ > kMaxObjects) {
    Error(SourceOf(file, node),
          "the scene expands to more than " + std::to_string(kMaxObjects) + " objects");
    stopped_ = true;
    return nullptr;
  }
  std::unique_ptr<ObjNode> obj;
  // Read before the loop below, wherever the key stands in the map, so that the keys written at
  // the use are laid over what the template made.
  if (const yaml::Node t = node["template"]) {
    obj = ReadTemplate(file, t, parent, depth);
    if (!obj) return nullptr;
  } else {
    obj = std::make_unique<ObjNode>();
  }
  obj->parent = parent;
  // Replaces the place ReadTemplate recorded, so that later faults such as a clash of names point
  // to the use and not to the template.
  obj->source = SourceOf(file, node);
  std::optional<yaml::Node> overrides;
  for (const auto& kv : node.Pairs()) {
    std::string key = kv.first.AsString();
    const yaml::Node& v = kv.second;
    if (key == "name") {
      obj->name = v.AsString();
      // Paths are split at '/', so a name holding one could not be found by path. The fault is
      // reported and reading goes on.
      if (obj->name.empty() || obj->name.find('/') != std::string::npos)
        Error(SourceOf(file, v), "an object name is non-empty text without '/'");
    } else if (key == "tag") {
      obj->tag = v.AsString();
    } else if (key == "active") {
      if (!ReadBool(v, obj->active)) Error(SourceOf(file, v), "active: expected true or false");
    } else if (key == "position") {
      // The three numbers are written through the address of x, which counts on x, y and z lying
      // one after another.
      ReadVec(file, v, &obj->position.x, 3, "position");
    } else if (key == "rotation") {
      ReadVec(file, v, &obj->rotation.x, 3, "rotation");
    } else if (key == "scale") {
      ReadVec(file, v, &obj->scale.x, 3, "scale");
    } else if (key == "components") {
      ReadComponents(file, v, *obj);
    } else if (key == "children") {
      if (CheckDepth(file, v, depth + 1))
        ReadObjectList(file, v, obj.get(), obj->children, depth + 1);
    } else if (key == "template") {
      // read above
    } else if (key == "set") {
      // Only kept for now: an override may name a component or child whose key comes later in the
      // map.
      overrides = v;
    } else {
      Error(SourceOf(file, kv.first),
            "unknown object key '" + key +
                "' (name, tag, active, position, rotation, scale, components, "
                "children, template, set)");
    }
  }
  // This runs for a template's own top map too, so a template needs a name even when its uses give
  // another.
  if (obj->name.empty()) Error(obj->source, "the object has no name");
  for (auto& child : obj->children) child->parent = obj.get();
  if (overrides) ApplyOverrides(file, *overrides, *obj);
  // Children written at a use are added to those of its template. One that repeats a template
  // child's name is therefore a second object and a fault; changing the template's child is done
  // with 'set'.
  CheckSiblings(obj->children);
  return obj;
}

void Reader::ReadComponents(const std::string& file, const yaml::Node& list, ObjNode& obj) {
  if (!list.IsSequence()) {
    Error(SourceOf(file, list), "components: expected a list of '- Type: {field: value}'");
    return;
  }
  for (const yaml::Node& item : list.Items()) {
    std::string typeName;
    yaml::Node fields;
    if (item.IsScalar()) {
      // A bare '- Type' has no fields; `fields` stays undefined and is skipped below.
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
    // An unknown type is still added, with a null type, so a repeat of it on this object finds the
    // entry and is not reported again. CreateObjects passes over such entries.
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

// Nameless objects are skipped, as ReadObject has reported them. The first object of a name is not
// reported but each later one is: three called "Door" give two errors.
void Reader::CheckSiblings(const std::vector<std::unique_ptr<ObjNode>>& list) {
  std::set<std::string> seen;
  for (const auto& o : list) {
    if (o->name.empty()) continue;
    if (!seen.insert(o->name).second)
      Error(o->source, "two objects named '" + o->name + "' under the same parent (" +
                           (o->parent ? o->parent->Path() : std::string("scene root")) +
                           "); paths must name one object");
  }
}

}  // namespace content
}  // namespace hearth
