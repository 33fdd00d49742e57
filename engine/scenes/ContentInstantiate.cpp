// Instantiating a checked scene document: its objects created in the scene
// through the object model (World.h), their fields written and references
// resolved, then each component's OnLoaded. The loader builds the objects
// itself; it never asks the hub to.
//
// May use: engine/core, engine/yaml.
#include "engine/core/World.h"
#include "engine/scenes/detail/SceneDocument.h"

namespace hearth {

using namespace content;

namespace {

// [SECTION] Creating objects

void CreateObjects(World& engine, Scene& scene, ObjNode& node, GameObject* parent) {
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

void CallOnLoaded(World& engine, ObjNode& node) {
  if (node.created)
    for (auto& c : node.created->GetComponentList()) {
      Component* raw = c.get();
      engine.RunCallback(raw, [raw] { raw->OnLoaded(); });
    }
  for (auto& child : node.children) CallOnLoaded(engine, *child);
}

}  // namespace

bool ContentLibrary::Instantiate(World& engine, const SceneDocument& document, Scene& scene,
                                 ContentReport& report) {
  size_t before = report.errors.size();
  // `created` is scratch state of one instantiation; the document itself is not changed.
  SceneDocument& doc = const_cast<SceneDocument&>(document);
  bool wasLoading = engine.IsLoading();
  engine.BeginLoading();
  for (auto& root : doc.roots) CreateObjects(engine, scene, *root, nullptr);
  Reader reader(root_, report);
  reader.UseTemplateNames(doc.templates);
  ApplyFieldValues(reader, doc, true);
  reader.SumTemplateFaults();
  for (auto& root : doc.roots) CallOnLoaded(engine, *root);
  if (!wasLoading) engine.EndLoading();
  return report.errors.size() == before;
}

}  // namespace hearth
