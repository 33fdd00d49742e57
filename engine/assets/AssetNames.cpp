/*
 * Walks a scene's objects, their components and the registered fields, and gathers the picture and
 * sound names that are set. Collect follows a field's type description beside its raw address,
 * going down into arrays and records until it reaches a kind that holds a name. The sets drop
 * duplicates.
 */
#include "engine/assets/AssetNames.h"

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

namespace hearth {

namespace {

// `addr` must point at a value of the very type that `type` describes, as the casts check nothing.
void Collect(const FieldType& type, void* addr, AssetNames& names) {
  switch (type.kind) {
    case FieldKind::FieldKind_Picture:
      if (auto* p = static_cast<Picture*>(addr); p->IsSet()) names.pictures.insert(p->name);
      return;
    case FieldKind::FieldKind_Sound:
      if (auto* s = static_cast<SoundClip*>(addr); s->IsSet()) names.sounds.insert(s->name);
      return;
    case FieldKind::FieldKind_Material:
      if (auto* m = static_cast<Material*>(addr); m->picture.IsSet())
        names.pictures.insert(m->picture.name);
      return;
    case FieldKind::FieldKind_Array:
      for (size_t i = 0, n = type.arraySize(addr); i < n; ++i)
        Collect(*type.element, type.arrayAt(addr, i), names);
      return;
    case FieldKind::FieldKind_Record:
      for (const FieldInfo& f : type.record->fields) Collect(*f.type, f.address(addr), names);
      return;
    // A new kind that holds an asset name needs its own case, or it is skipped here in silence.
    default:
      return;
  }
}

}  // namespace

void CollectAssetNames(const Scene& scene, AssetNames& names) {
  scene.ForEachObject([&](GameObject& object) {
    for (const auto& component : object.GetComponentList()) {
      const TypeInfo* type = component->GetType();
      if (!type) continue;
      for (const FieldInfo& f : type->fields)
        Collect(*f.type, type->FieldAddress(*component, f), names);
    }
  });
}

}  // namespace hearth
