// The player texts a scene document writes (fields marked as player text),
// with where they are written and the box they show in, for the strings step
// and the fit test (see ListPlayerTexts in Content.h).
//
// May use: engine/core, engine/yaml, engine/ui (the Text a text shows in).
#include <algorithm>
#include <cctype>

#include "engine/scenes/detail/SceneDocument.h"
#include "engine/ui/Widgets.h"

namespace hearth {

using namespace content;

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
