// Expanding a scene as it is read: templates (templates/NAME.yaml) and
// includes written out in place, overrides set on what they made, loops
// and missing files reported; and the limits a scene keeps to (nesting,
// objects, errors a file), with a fault in a template reported once for all
// its uses.
//
// May use: engine/core, engine/yaml.
#include <algorithm>

#include "engine/scenes/detail/SceneDocument.h"

namespace hearth {
namespace content {

// Faults met in more than one use of a template name the template and the count.
void Reader::SumTemplateFaults() {
  for (const auto& [key, fault] : templateFaults_) {
    if (fault.uses < 2 || fault.error >= report_.errors.size()) continue;
    std::string& message = report_.errors[fault.error].message;
    message = WithoutObject(message) + " (in " + std::to_string(fault.uses) + " uses of template " +
              templates_->at(fault.file) + ")";
  }
  templateFaults_.clear();
}

// "/Path/Of/Object: what" -> "what"
std::string Reader::WithoutObject(const std::string& message) {
  if (message.empty() || message[0] != '/') return message;
  size_t colon = message.find(": ");
  return colon == std::string::npos ? message : message.substr(colon + 2);
}

// After kMaxErrors the rest of a file's errors are summed up in one line.
// A fault written in a template is reported once for all its uses.
void Reader::Error(const Source& s, std::string message) {
  if (s.file && templates_->count(s.file)) {
    std::string key = *s.file + ":" + std::to_string(s.line) + ":" + std::to_string(s.column) +
                      ":" + WithoutObject(message);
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

const Reader::UsedFile& Reader::Use(const fs::path& path) {
  auto [it, fresh] = used_.try_emplace(path.native());
  UsedFile& f = it->second;
  if (!fresh) return f;
  f.name = &Intern(Display(path));
  if (!IsContentFile(path, f.why)) return f;
  f.ok = Load(path, f.top);
  if (!f.ok) f.why = "unreadable";  // reported by Load
  return f;
}

// False (reported) when one more level would nest objects too deep.
bool Reader::CheckDepth(const std::string& file, const yaml::Node& at, int depth) {
  if (depth < kMaxNesting) return true;
  Error(SourceOf(file, at), "objects nest more than " + std::to_string(kMaxNesting) +
                                " deep (children, templates and includes counted)");
  stopped_ = true;
  return false;
}

const Reader::UsedFile* Reader::Open(const std::string& file, const yaml::Node& at,
                                     const fs::path& path, Kind kind) {
  const UsedFile& f = Use(path);
  if (f.ok) return &f;
  if (f.why == "unreadable") return nullptr;
  std::string name = at.AsString();
  std::string what =
      kind == Kind::Include ? "cannot include '" + name + "'" : "no template '" + name + "'";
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
bool Reader::Enters(const std::string& file, const yaml::Node& at, const UsedFile& f,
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

void Reader::Include(const std::string& file, const yaml::Node& name, ObjNode* parent,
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

std::unique_ptr<ObjNode> Reader::ReadTemplate(const std::string& file, const yaml::Node& name,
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

// set: {"Type.field": value, "Child/Path:Type.field": value}
void Reader::ApplyOverrides(const std::string& file, const yaml::Node& map, ObjNode& obj) {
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

ObjNode* Reader::FindRelative(ObjNode& from, std::string_view path) {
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

}  // namespace content
}  // namespace hearth
