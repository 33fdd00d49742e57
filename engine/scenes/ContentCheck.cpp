// Checking the field values of a scene document against the registry's
// types (numbers, vectors, colours, materials, enums, lists, records,
// references and click bindings), and writing them into the objects made
// from it.
//
// May use: engine/core, engine/yaml, engine/ui (click bindings on buttons).
#include <algorithm>
#include <charconv>
#include <map>

#include "engine/scenes/detail/SceneDocument.h"
#include "engine/ui/Widgets.h"

namespace hearth {
namespace content {

namespace {

// [SECTION] Checking and applying field values

// Tells whether a component of type `have` can stand where a Ref<want> is expected.
bool TypeFits(const TypeInfo& have, const FieldType& want) {
  // Results are kept per pair of types, misses included, so a component is constructed as a probe
  // at most once for a given pair.
  static std::map<std::pair<std::type_index, std::type_index>, bool> cache;
  auto key = std::make_pair(have.type, want.componentType);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  bool fits = have.type == want.componentType;
  if (!fits) {
    // A probe instance answers what a dynamic_cast would.
    std::unique_ptr<Component> probe = have.create();
    // Without an isA function on the wanted type, only the exact type fits.
    fits = want.isA && want.isA(probe.get());
  }
  cache[key] = fits;
  return fits;
}

// Names the field being read (object path, component, field, index) only when a message needs it.
struct Where {
  // A Where has one of two shapes. The outermost one sets obj, type and field and has no parent; a
  // nested one sets parent plus either field (a record's field) or index (a list entry). The
  // pointers are borrowed, so the pointed-to values must outlive the call that receives the Where.
  const ObjNode* obj = nullptr;
  const std::string* type = nullptr;
  const std::string* field = nullptr;
  const Where* parent = nullptr;
  long index = -1;
  std::string Str() const {
    // The parent's text comes first, so the path reads from the outside in: an outermost "talk" of
    // type Box, then index 2, then field "img" gives "<path>: Box.talk[2].img".
    if (parent) return parent->Str() + (field ? "." + *field : "[" + std::to_string(index) + "]");
    return obj->Path() + ": " + *type + "." + *field;
  }
};

// Walks the document once and checks each value against its registered type. With write_ on, the
// same walk also stores the values in the created objects, so checking and writing can't disagree
// about what is valid. Problems go to the reader and the walk carries on, so one run reports as
// many as it can.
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
  // A leading '/' starts at the document's roots, any other path at `from`. Returns nullptr for an
  // empty path or one that leads nowhere; the caller words the error.
  ObjNode* ResolvePath(ObjNode& from, const std::string& path) {
    if (path.empty()) return nullptr;
    if (path[0] == '/') {
      std::string_view rest(path);
      rest.remove_prefix(1);
      // For "/Canvas/Panel/Label" the root name is "Canvas" and "Panel/Label" is looked up below
      // it. For "/Canvas" there is no second slash, substr takes the whole rest, and the root
      // itself is the answer.
      size_t slash = rest.find('/');
      std::string_view rootName = rest.substr(0, slash);
      // The first root of that name decides: if the remainder isn't found below it, a later root
      // of the same name isn't tried.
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
    // Stays null in a check-only run or when the object wasn't created. Every value is then still
    // checked, but nothing is stored.
    Component* target = nullptr;
    if (write_ && obj.created) {
      for (auto& c : obj.created->GetComponentList())
        if (c->GetType() == comp.type) target = c.get();
    }
    for (const FieldValue& fv : comp.values) {
      Where where{&obj, &comp.typeName, &fv.key};
      // Handled before the field lookup, so each component type accepts "enabled" without
      // registering it.
      if (fv.key == "enabled") {
        bool on = true;
        if (!Reader::ReadBool(fv.value, on))
          reader_.Error(SourceOf(*fv.source.file, fv.value),
                        where.Str() + ": expected true or false");
        else if (target)
          target->SetEnabled(on);
        continue;
      }
      // Only the exact Button type takes this route, which is what makes the static_cast valid:
      // target was picked by the same TypeInfo. On another type, "onClick" is looked up as an
      // ordinary field.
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
      // A null address means "check only" and is passed down through every nested Apply call.
      void* addr = target ? comp.type->FieldAddress(*target, *field) : nullptr;
      Apply(*field->type, addr, fv.value, *fv.source.file, obj, where);
    }
  }

  // Checks one value against its type and stores it when addr is set, calling itself for list
  // entries and record fields. Scalars are parsed into a local first, so a bad value leaves the
  // old one in place.
  void Apply(const FieldType& type, void* addr, const yaml::Node& v, const std::string& file,
             ObjNode& obj, const Where& where) {
    // Returns nothing, so a case can report and leave in one statement with `return fail(...)`.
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
        // An empty YAML value counts as empty text; a list or a map is refused.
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
        // ParseVec fills consecutive floats starting at x, so the count must match the vector's
        // size.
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
        // ReadColor is given the file and the node, and no message is added here when it refuses
        // the value.
        if (!reader_.ReadColor(file, v, x)) return;
        if (addr) *static_cast<glm::vec4*>(addr) = x;
        return;
      }
      case FieldKind::FieldKind_Material: {
        Material m;
        // A scalar is the name of a material the document defines; anything else is read as a
        // material written in place.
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
        // An explicit null clears the reference through whichever bind function the type has.
        if (v.IsNull()) {
          if (addr && type.bindObject) type.bindObject(addr, nullptr);
          if (addr && type.bindComponent) type.bindComponent(addr, nullptr);
          return;
        }
        if (!v.IsScalar()) return fail("an object path");
        // Relative paths start at the object that owns the component, however deep in lists and
        // records the value sits.
        ObjNode* ref = ResolvePath(obj, v.Scalar());
        if (!ref) {
          reader_.Error(SourceOf(file, v),
                        where.Str() + ": the path '" + v.Scalar() + "' names no object");
          return;
        }
        // A component reference names an object, not a component, so that object must carry one
        // that fits. Derived types count through TypeFits, and components with an unknown type are
        // skipped.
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
          // Binding uses the target's created object. A path may name an object the walk reaches
          // later, so all the document's objects must be created before a writing run.
          if (addr) type.bindComponent(addr, ref->created);
        } else if (addr) {
          type.bindObject(addr, ref->created);
        }
        return;
      }
      case FieldKind::FieldKind_Array: {
        if (!v.IsSequence()) return fail("a list");
        // Resized before any element address is taken, since resizing can move the elements. The
        // list replaces the old content's length: three entries in the file leave three elements.
        if (addr) type.arrayResize(addr, v.size());
        // The temporary Where lives until the nested Apply returns, which is long enough for its
        // parent pointer to be used.
        for (size_t i = 0; i < v.size(); ++i)
          Apply(*type.element, addr ? type.arrayAt(addr, i) : nullptr, v[i], file, obj,
                Where{.parent = &where, .index = static_cast<long>(i)});
        return;
      }
      case FieldKind::FieldKind_Record: {
        if (!v.IsMap()) return fail("a map of " + type.record->name + " fields");
        // Goes through the keys the file wrote, so record fields it leaves out keep their present
        // value. An unknown key is reported and the rest are still applied.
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
    // The file's list replaces the bindings already on the button instead of adding to them.
    if (button) button->onClick.clear();
    for (size_t i = 0; i < fv.value.size(); ++i) {
      const yaml::Node& b = fv.value[i];
      std::string at = where + "[" + std::to_string(i) + "]";
      // target and call are required, arg is optional. A binding that fails here is skipped, and
      // the following ones are still checked.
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
        // Keeps `arg: 0` distinct from no arg at all.
        binding.hasArg = true;
      }
      // A misspelt key is reported, but the binding's other parts are still checked.
      for (const auto& kv : b.Pairs()) {
        std::string k = kv.first.AsString();
        if (k != "target" && k != "call" && k != "arg")
          reader_.Error(SourceOf(file, kv.first),
                        at + ": unknown binding key '" + k + "' (target, call, arg)");
      }
      // Splits at the first dot: "Door.Open" gives type "Door" and operation "Open". Without a dot
      // the whole text becomes the type name and the operation stays empty, which is refused
      // below.
      size_t dot = binding.call.find('.');
      std::string typeName = binding.call.substr(0, dot);
      std::string opName = dot == std::string::npos ? std::string() : binding.call.substr(dot + 1);
      // This call acts on the object itself, so it needs neither a registered type nor a component
      // and is settled before those lookups.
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
      // Checked on the document's node, not on the created object, so a check-only run finds it
      // too.
      if (!target->FindComponent(typeName)) {
        reader_.Error(SourceOf(file, b["target"]),
                      at + ": " + target->Path() + " has no " + typeName + " component");
        continue;
      }
      if (button && target->created) {
        binding.target = Ref<GameObject>(target->created);
        for (auto& c : target->created->GetComponentList())
          if (c->GetType() == type) binding.component = Ref<Component>(c.get());
        // op points into the registry's type entry, so that entry must stay in place as long as
        // the button uses the binding.
        binding.op = op;
        button->onClick.push_back(binding);
      }
    }
  }

  Reader& reader_;
  SceneDocument& doc_;
  bool write_;
};

}  // namespace

// With `write` off this only reports problems. With it on, values go only into objects whose
// `created` is already set.
void ApplyFieldValues(Reader& reader, SceneDocument& document, bool write) {
  Applier(reader, document, write).ApplyAll();
}

}  // namespace content
}  // namespace hearth
