/*
 * Follows watched values by polling them and comparing their printed text. Add() turns a watch
 * text into a path plus the registry's type and field, once; Check() then finds the object by that
 * path on each call, so objects may come and go between steps. Report() keeps the last text of
 * each slot in the watch and emits a line when the new one differs. A change too small for the
 * printed decimals therefore gives no line.
 */
#include "engine/core/TraceWatch.h"

#include <cmath>
#include <cstdio>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/NearestNames.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/core/Registry.h"

namespace hearth {

namespace {

// Rounds to `decimals` places, then drops trailing zeros: 2.5 at 4 places prints as 2.5000 and is
// cut to 2.5, while 3.0000 is cut to 3.
std::string Number(double v, int decimals) {
  if (!std::isfinite(v)) return std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  std::string s = buffer;
  // Without a decimal point the zeros are real digits: 100 printed with 0 decimals would be cut to
  // 1.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // -0.00001 at 4 places is cut down to -0; writing it as 0 keeps jitter around zero from counting
  // as a change.
  if (s == "-0") s = "0";
  return s;
}

// The casts are unchecked, so `at` must point to a value of the kind `type` names. Arrays and
// records call this again for each part, giving texts such as [1, 2] or {a: 1, b: 2}.
std::string Format(World& engine, const FieldType& type, void* at) {
  switch (type.kind) {
    case FieldKind::FieldKind_Int:
      return std::to_string(*static_cast<int*>(at));
    case FieldKind::FieldKind_Float:
      return Number(*static_cast<float*>(at), 4);
    case FieldKind::FieldKind_Bool:
      return *static_cast<bool*>(at) ? "true" : "false";
    case FieldKind::FieldKind_String:
      return *static_cast<std::string*>(at);
    case FieldKind::FieldKind_Vec2:
      return TraceWatches::FormatVec(&static_cast<glm::vec2*>(at)->x, 2, 4);
    case FieldKind::FieldKind_Vec3:
      return TraceWatches::FormatVec(&static_cast<glm::vec3*>(at)->x, 3, 4);
    case FieldKind::FieldKind_Color:
      return TraceWatches::FormatVec(&static_cast<glm::vec4*>(at)->x, 4, 4);
    case FieldKind::FieldKind_Object: {
      // The handle is resolved anew at each read, so a reference that no longer resolves is
      // written as null.
      GameObject* o = engine.ResolveObject(type.readHandle(at));
      return o ? o->GetPath() : "null";
    }
    case FieldKind::FieldKind_Component: {
      Component* c = engine.ResolveComponent(type.readHandle(at));
      return c ? std::string(c->GetTypeName()) + " on " + c->GetGameObject().GetPath() : "null";
    }
    case FieldKind::FieldKind_Picture:
      return static_cast<Picture*>(at)->name;
    case FieldKind::FieldKind_Sound:
      return static_cast<SoundClip*>(at)->name;
    case FieldKind::FieldKind_AnimClip:
      return static_cast<AnimClip*>(at)->name;
    case FieldKind::FieldKind_Material: {
      const Material& m = *static_cast<Material*>(at);
      std::string s = m.name.empty() ? std::string() : m.name + " ";
      s += TraceWatches::FormatVec(&m.color.x, 4, 4);
      if (m.picture.IsSet()) s += " " + m.picture.name;
      return s;
    }
    case FieldKind::FieldKind_Array: {
      std::string s = "[";
      const size_t n = type.arraySize(at);
      for (size_t i = 0; i < n; ++i)
        s += (i ? ", " : "") + Format(engine, *type.element, type.arrayAt(at, i));
      return s + "]";
    }
    case FieldKind::FieldKind_Record: {
      std::string s = "{";
      bool first = true;
      for (const FieldInfo& f : type.record->fields) {
        s += (first ? "" : ", ") + f.name + ": " + Format(engine, *f.type, f.address(at));
        first = false;
      }
      return s + "}";
    }
  }
  return {};
}

}  // namespace

// `v` must point to `n` floats in a row; callers pass the address of a glm vector's x. {1, 2.5, 0}
// gives [1, 2.5, 0].
std::string TraceWatches::FormatVec(const float* v, int n, int decimals) {
  std::string s = "[";
  for (int i = 0; i < n; ++i) s += (i ? ", " : "") + Number(v[i], decimals);
  return s + "]";
}

// The watch is stored after the last check, so a refused text leaves the list as it was; `error`
// is written on failure only.
bool TraceWatches::Add(std::string_view watchText, std::string& error) {
  Watch w;
  w.watchText = std::string(watchText);
  const size_t colon = watchText.find(':');
  w.path = std::string(watchText.substr(0, colon));
  if (w.path.empty() || w.path[0] != '/') {
    error = "'" + w.watchText + "': a watch starts with an object path such as /House/Lamp";
    return false;
  }
  if (colon != std::string_view::npos) {
    const std::string_view rest = watchText.substr(colon + 1);
    const size_t dot = rest.find('.');
    // Splits at the first dot and refuses an empty name on either side of it: both "Image." and
    // ".fillAmount" fail.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) {
      error = "'" + w.watchText + "': a field watch is PATH:Component.field";
      return false;
    }
    const std::string typeName(rest.substr(0, dot));
    const std::string fieldName(rest.substr(dot + 1));
    w.type = Registry::Get().Find(typeName);
    if (!w.type) {
      std::vector<std::string> names;
      for (const TypeInfo* t : Registry::Get().All()) names.push_back(t->name);
      error = "'" + w.watchText + "': no component type is named '" + typeName +
              "' (types, nearest first: " + NearestList(typeName, std::move(names)) + ")";
      return false;
    }
    // `enabled` skips the field lookup and leaves `field` null, which Check() takes to mean the
    // component's flag.
    if (fieldName != "enabled") {
      w.field = w.type->FindField(fieldName);
      if (!w.field) {
        std::vector<std::string> known{"enabled"};
        for (const FieldInfo& f : w.type->fields) known.push_back(f.name);
        error = "'" + w.watchText + "': " + typeName + " has no field '" + fieldName +
                "' (fields, nearest first: " + NearestList(fieldName, known, known.size()) + ")";
        return false;
      }
    }
  }
  watches_.push_back(std::move(w));
  return true;
}

void TraceWatches::Report(World& engine, Watch& w, int slot, const char* what, std::string value,
                          const char* step) {
  // An unset slot differs from every text, so the first reading is traced even when it is an empty
  // string.
  if (w.last[slot] == value) return;
  w.last[slot] = value;
  engine.GetTrace().Emit("watch",
                         {{"watch", w.watchText}, {"what", what}, {"value", value}, {"step", step}});
}

// Said once per watch that has not found what it follows: otherwise the trace
// would hold only "missing" lines, or nothing at all without a trace file.
void TraceWatches::WarnMissing(World& engine, Watch& w, const std::string& what) {
  // One successful reading silences the warning for good: an object that goes away later shows up
  // in the trace alone.
  if (w.warned || w.found) return;
  w.warned = true;
  std::string names;
  if (!engine.Find(w.path)) {
    // The scene's objects, nearest to the path first, for a misspelt one.
    std::vector<std::string> paths;
    engine.GetActiveScene().ForEachObject([&](GameObject& o) { paths.push_back(o.GetPath()); });
    if (!paths.empty()) names = " (objects, nearest first: " + NearestList(w.path, paths, 6) + ")";
  }
  engine.LogWarning("watch " + w.watchText + ": " + what + " yet; it is followed once it is there" +
                    names);
}

void TraceWatches::Check(World& engine, const char* step) {
  for (Watch& w : watches_) {
    GameObject* o = engine.Find(w.path);
    if (!w.type) {
      if (!o) {
        WarnMissing(engine, w, "there is no object " + w.path + " in scene '" +
                                   engine.GetActiveScene().GetName() + "'");
        // Slots 0 and 1 keep their last texts, so an object that comes back at the same place and
        // angle gives an "active" line and no other.
        Report(engine, w, 2, "active", "missing", step);
        continue;
      }
      w.found = true;
      const Transform& t = o->GetTransform();
      const glm::vec3 p = t.GetPosition();
      const glm::vec3 r = t.GetEulerAngles();
      Report(engine, w, 0, "position", FormatVec(&p.x, 3, 3), step);
      Report(engine, w, 1, "rotation", FormatVec(&r.x, 3, 1), step);
      Report(engine, w, 2, "active", o->IsActiveSelf() ? "true" : "false", step);
      continue;
    }
    Component* c = nullptr;
    // The type must match exactly, and the first match wins: a second component of the same type
    // on the object is not read.
    if (o)
      for (auto& each : o->GetComponentList())
        if (each->GetType() == w.type) {
          c = each.get();
          break;
        }
    const char* what = w.field ? w.field->name.c_str() : "enabled";
    if (!c) {
      WarnMissing(engine, w,
                  o ? w.path + " has no " + w.type->name + " component"
                    : "there is no object " + w.path + " in scene '" +
                          engine.GetActiveScene().GetName() + "'");
      // Absence shares slot 0 with the value, so when the component comes back its value is traced
      // again, even if unchanged.
      Report(engine, w, 0, what, o ? "no component" : "missing", step);
      continue;
    }
    w.found = true;
    if (!w.field) {
      Report(engine, w, 0, what, c->IsEnabled() ? "true" : "false", step);
      continue;
    }
    Report(engine, w, 0, what, Format(engine, *w.field->type, w.type->FieldAddress(*c, *w.field)),
           step);
  }
}

}  // namespace hearth
