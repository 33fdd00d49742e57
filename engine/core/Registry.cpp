/*
 * Keeps one process-wide table of component types, found by name or by C++ type, and words field
 * kinds for people to read. Registry::Register fills a TypeInfo and passes it to Add, which stores
 * the owner in types_ and plain pointers in both maps. No method removes an entry, so the pointers
 * handed out last as long as the registry.
 */
#include "engine/core/Registry.h"

namespace hearth {

const char* FieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::FieldKind_Int:
      return "whole number";
    case FieldKind::FieldKind_Float:
      return "number";
    case FieldKind::FieldKind_Bool:
      return "true or false";
    case FieldKind::FieldKind_String:
      return "text";
    case FieldKind::FieldKind_Vec2:
      return "[x, y]";
    case FieldKind::FieldKind_Vec3:
      return "[x, y, z]";
    case FieldKind::FieldKind_Color:
      return "colour [r, g, b, a]";
    case FieldKind::FieldKind_Object:
      return "scene object path";
    case FieldKind::FieldKind_Component:
      return "component reference";
    case FieldKind::FieldKind_Picture:
      return "picture name";
    case FieldKind::FieldKind_Sound:
      return "sound clip name";
    case FieldKind::FieldKind_AnimClip:
      return "animation clip name";
    case FieldKind::FieldKind_Material:
      return "material";
    case FieldKind::FieldKind_Array:
      return "list";
    case FieldKind::FieldKind_Record:
      return "record";
  }
  // Reached only by a value outside the listed kinds.
  return "value";
}

std::string FieldType::Describe() const {
  switch (kind) {
    case FieldKind::FieldKind_Array:
      // Recurses through nested arrays: a vector of int vectors reads "list of list of whole
      // number".
      return "list of " + element->Describe();
    case FieldKind::FieldKind_Record:
      return "record " + record->name;
    case FieldKind::FieldKind_Component: {
      // The referenced type may not be registered, hence the generic fallback word.
      const TypeInfo* t = Registry::Get().Find(componentType);
      return std::string("path of an object with a ") + (t ? t->name : "component");
    }
    default:
      return FieldKindName(kind);
  }
}

const FieldInfo* RecordInfo::FindField(std::string_view n) const {
  // The result points into the vector, so it holds only while no field is added.
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view n) const {
  for (const auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

Registry& Registry::Get() {
  static Registry registry;
  return registry;
}

const TypeInfo& Registry::Add(std::unique_ptr<TypeInfo> info) {
  const TypeInfo* raw = info.get();
  byName_[raw->name] = raw;
  byType_[raw->type] = raw;
  // Growth of types_ moves the unique_ptrs but not the TypeInfo objects, which keeps raw valid.
  types_.push_back(std::move(info));
  return *raw;
}

const TypeInfo* Registry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::All() const {
  std::vector<const TypeInfo*> out;
  // Listed in registration order, not by name.
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

}  // namespace hearth
