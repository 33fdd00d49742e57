// Translating a loaded scene's player texts in place (see SceneTexts.h).
#include "engine/text/SceneTexts.h"

#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/input/KeyBindings.h"
#include "engine/text/Catalogue.h"

namespace hearth {

namespace {

// The player-text mark passes unchanged from an array to its elements, but each field of a record
// brings its own, so marking a record field does not mark the strings inside it.
void TranslateValue(void* value, const FieldType& type, bool playerText, const KeyMap& keys) {
  switch (type.kind) {
    case FieldKind::FieldKind_String:
      if (playerText) {
        auto* s = static_cast<std::string*>(value);
        // The lookup takes the text as loaded, usual key names included; the bound keys are put
        // into the translation afterwards. In the other order the catalogue would be asked for a
        // changed text.
        if (!s->empty()) *s = ShowBoundKeys(Tr(*s), keys);
      }
      return;
    case FieldKind::FieldKind_Array:
      if (type.element && type.arraySize && type.arrayAt)
        for (size_t i = 0, n = type.arraySize(value); i < n; ++i)
          TranslateValue(type.arrayAt(value, i), *type.element, playerText, keys);
      return;
    case FieldKind::FieldKind_Record:
      if (type.record)
        for (const FieldInfo& f : type.record->fields)
          TranslateValue(f.address(value), *f.type, f.playerText, keys);
      return;
    default:
      return;
  }
}

// Whether a type holds any player text, so most components are passed by at once.
bool HoldsText(const FieldType& type, bool playerText) {
  // The answer comes from the type alone, so an array of player texts counts even while it is
  // empty.
  if (type.kind == FieldKind::FieldKind_String) return playerText;
  if (type.kind == FieldKind::FieldKind_Array && type.element)
    return HoldsText(*type.element, playerText);
  if (type.kind == FieldKind::FieldKind_Record && type.record)
    for (const FieldInfo& f : type.record->fields)
      if (HoldsText(*f.type, f.playerText)) return true;
  return false;
}

}  // namespace

// Texts are overwritten in place, so a second call would look up the translation instead of the
// original.
void TranslateComponentTexts(Component& component, const KeyMap& keys) {
  const TypeInfo* type = component.GetType();
  if (!type) return;
  for (const FieldInfo& f : type->fields)
    if (HoldsText(*f.type, f.playerText))
      TranslateValue(type->FieldAddress(component, f), *f.type, f.playerText, keys);
}

void TranslateSceneTexts(const Scene& scene, const KeyMap& keys) {
  // Both conditions are needed: English with changed keys still takes the walk, for the key names.
  if (CurrentLanguage() == "en" && keys == KeyMap()) return;
  scene.ForEachObject([&keys](GameObject& object) {
    for (const auto& c : object.GetComponentList()) TranslateComponentTexts(*c, keys);
  });
}

}  // namespace hearth
