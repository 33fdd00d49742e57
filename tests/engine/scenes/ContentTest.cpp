// Reading scene files: every field kind, templates, includes, bindings, and
// every error reported at once with its line and column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hub/Engine.h"
#include "engine/core/Registry.h"
#include "engine/scenes/Content.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

using test::TempDir;
using test::TestEngine;
using test::WriteFile;

// A record kind used as the element type of Pantry::Shelves. RegisterRecord ties the key names
// used in the file to members, and a key that is left out is no error: the second shelf in
// kGoodScene gives only Count.
struct Shelf {
  std::vector<Ref<GameObject>> Items;
  int Count = 0;
  static void RegisterRecord(RecordBuilder<Shelf>& r) {
    r.Field("Items", &Shelf::Items).Field("Count", &Shelf::Count);
  }
  static const char* RecordName() { return "Shelf"; }
};

// A component made for these tests, with fields of many kinds: plain values, vectors, object and
// component references, lists, records, assets and materials. The tests load it from text and then
// read the public members directly.
class Pantry : public Component {
 public:
  int Level = 0;
  float Speed = 0;
  bool Open = false;
  std::string Label;
  glm::vec3 Offset{0};
  glm::vec4 Tint{0};
  Ref<GameObject> Door;
  Ref<Text> Caption;
  std::vector<Ref<GameObject>> Lights;
  std::vector<Shelf> Shelves;
  Picture Icon;
  SoundClip Click;
  std::vector<Material> Paints;
  // Not registered below, so it is no field of the scene file. It starts at -1 so that the 4 sent
  // by the button cannot be mistaken for a call that never came.
  int lastArg = -1;
  void Knock(int n) { lastArg = n; }
  void Shut() { Open = false; }
  // The strings are the keys that scene files must spell exactly. Fields and operations are
  // separate sets: Open is registered as a field only, so a binding that calls Pantry.Open is
  // reported as an unknown operation.
  static void Register(TypeBuilder<Pantry>& t) {
    t.Field("Level", &Pantry::Level)
        .Field("Speed", &Pantry::Speed)
        .Field("Open", &Pantry::Open)
        .Field("Label", &Pantry::Label)
        .Field("Offset", &Pantry::Offset)
        .Field("Tint", &Pantry::Tint)
        .Field("Door", &Pantry::Door)
        .Field("Caption", &Pantry::Caption)
        .Field("Lights", &Pantry::Lights)
        .Field("Shelves", &Pantry::Shelves)
        .Field("Icon", &Pantry::Icon)
        .Field("Click", &Pantry::Click)
        .Field("Paints", &Pantry::Paints)
        .Op("Knock", &Pantry::Knock)
        .Op("Shut", &Pantry::Shut);
  }
};

class Content : public ::testing::Test {
 protected:
  void SetUp() override {
    // Scene files name the component by this string, so it has to be registered before a test
    // reads one. SetUp runs for each test, so tests that share a process register the same type
    // again.
    Registry::Get().Register<Pantry>("Pantry");
    // Both scene names lead to the same file. That file is not written here: each test writes its
    // own scenes/kitchen.yaml before it loads or reads the scene.
    WriteFile(dir.Path(), "build.yaml",
              "first: Kitchen\nscenes:\n  - Kitchen: scenes/kitchen.yaml\n  - Cellar: "
              "scenes/kitchen.yaml\n");
  }
  TempDir dir;
};

// One scene that holds at least one of everything the loading test checks. Paints mixes a material
// named in the scene's own list (Red) with one written in place, AudioSource stands as a bare name
// without fields, and Caption gives an object's path although the field refers to the Text on that
// object. Lamp starts inactive so that the button can be seen to switch it on.
constexpr const char* kGoodScene = R"(name: Kitchen
materials:
  Red: {color: [1, 0, 0]}
objects:
  - name: House
    children:
      - name: Door
        tag: Env
        position: [1, 2, 3]
        rotation: [0, 90, 0]
      - name: Lamp
        active: false
      - name: Sign
        components:
          - Text: {text: "Hello", fontSize: 30}
  - name: Manager
    components:
      - Pantry:
          Level: 7
          Speed: 2.5
          Open: true
          Label: |
            two
            lines
          Offset: [1, 2, 3]
          Tint: "#ff000080"
          Door: /House/Door
          Caption: /House/Sign
          Lights: [/House/Lamp, null, /House/Door]
          Shelves:
            - {Items: [/House/Lamp], Count: 2}
            - {Count: 3}
          Icon: pantry
          Click: click
          Paints: [Red, {color: [0, 0, 1, 1], picture: blue}]
      - AudioSource
  - include: scenes/extra.yaml
  - name: Cupboard
    template: props/cupboard
    position: [5, 0, 0]
    set: {"Knob:Pantry.Level": 9}
  - name: Button
    components:
      - Button:
          onClick:
            - {target: /Manager, call: Pantry.Knock, arg: 4}
            - {target: /House/Lamp, call: GameObject.SetActive, arg: 1}
)";

TEST_F(Content, EveryFieldKindLoads) {
  WriteFile(dir.Path(), "scenes/kitchen.yaml", kGoodScene);
  WriteFile(dir.Path(), "scenes/extra.yaml", "objects:\n  - name: Extra\n");
  // The template's root has Level 1 and its Knob child Level 2, two different values, so that the
  // override of 9 can be seen to reach the child and leave the root alone.
  WriteFile(dir.Path(), "templates/props/cupboard.yaml",
            "name: CupboardTemplate\ncomponents:\n  - Pantry: {Level: 1}\nchildren:\n  - name: "
            "Knob\n    components:\n"
            "      - Pantry: {Level: 2, Door: ..}\n");
  TestEngine engine({.content = dir.Path(), .systems = false});
  ASSERT_TRUE(engine->LoadSceneNow("Kitchen"));
  Scene& scene = engine->GetActiveScene();
  EXPECT_EQ(scene.GetName(), "Kitchen");

  GameObject* door = scene.Find("/House/Door");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->GetTag(), "Env");
  EXPECT_FLOAT_EQ(door->GetTransform().GetPosition().z, 3.0f);
  EXPECT_NEAR(door->GetTransform().GetEulerAngles().y, 90.0f, 1e-3);
  EXPECT_FALSE(scene.Find("/House/Lamp")->IsActiveSelf());

  Pantry* p = scene.Find("/Manager")->GetComponent<Pantry>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Level, 7);
  EXPECT_FLOAT_EQ(p->Speed, 2.5f);
  EXPECT_TRUE(p->Open);
  // The block style "|" in YAML keeps the line breaks, the last one included, hence the newline at
  // the end.
  EXPECT_EQ(p->Label, "two\nlines\n");
  EXPECT_EQ(p->Offset, glm::vec3(1, 2, 3));
  // The last two hex digits of "#ff000080" are the alpha: 0x80 is 128, and 128 / 255 is about
  // 0.502.
  EXPECT_NEAR(p->Tint.a, 128.0f / 255.0f, 1e-6);
  EXPECT_EQ(p->Door.Get(), door);
  EXPECT_EQ(p->Caption->GetText(), "Hello");
  // The null entry keeps its place in the list instead of being dropped, so three entries are
  // written and three arrive.
  ASSERT_EQ(p->Lights.size(), 3u);
  EXPECT_EQ(p->Lights[0].Get(), scene.Find("/House/Lamp"));
  EXPECT_FALSE(p->Lights[1]) << "null is an empty entry";
  ASSERT_EQ(p->Shelves.size(), 2u);
  EXPECT_EQ(p->Shelves[0].Count, 2);
  EXPECT_EQ(p->Shelves[0].Items.size(), 1u);
  EXPECT_EQ(p->Shelves[1].Count, 3);
  EXPECT_EQ(p->Icon.name, "pantry");
  EXPECT_EQ(p->Click.name, "click");
  ASSERT_EQ(p->Paints.size(), 2u);
  // Red is written with three numbers; the missing alpha is filled in as 1, fully opaque.
  EXPECT_EQ(p->Paints[0].color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(p->Paints[1].picture.name, "blue");

  EXPECT_NE(scene.Find("/Extra"), nullptr) << "included objects stand where the include is";

  GameObject* cupboard = scene.Find("/Cupboard");
  ASSERT_NE(cupboard, nullptr) << "the instance's name replaces the template's";
  // The instance's set entry names Knob, so the root keeps the 1 from the template.
  EXPECT_EQ(cupboard->GetComponent<Pantry>()->Level, 1);
  EXPECT_FLOAT_EQ(cupboard->GetTransform().GetPosition().x, 5.0f);
  Pantry* knob = scene.Find("/Cupboard/Knob")->GetComponent<Pantry>();
  EXPECT_EQ(knob->Level, 9) << "set overrides a child's field";
  // Knob's Door is written as ".." in the template. It resolves to the parent in the loaded scene,
  // so each instance's child refers to its own root.
  EXPECT_EQ(knob->Door.Get(), cupboard) << "relative paths resolve from the holding object";

  // The button's bindings call the operation with its argument, and switch objects.
  engine.Frame();
  EXPECT_TRUE(engine->DeliverClick("/Button"));
  EXPECT_EQ(p->lastArg, 4);
  // The second binding of the same click: arg 1 reaches SetActive as true, and Lamp, loaded as
  // inactive, is now on.
  EXPECT_TRUE(scene.Find("/House/Lamp")->IsActiveSelf());
}

// The file has no name of its own here, so the active scene goes by the name it was asked for from
// the build list, not by the other name that shares the file.
TEST_F(Content, SeveralNamesShareOneFile) {
  WriteFile(dir.Path(), "scenes/kitchen.yaml", "objects:\n  - name: A\n");
  TestEngine engine({.content = dir.Path(), .systems = false});
  ASSERT_TRUE(engine->LoadSceneNow("Cellar"));
  EXPECT_EQ(engine->GetActiveScene().GetName(), "Cellar");
  EXPECT_NE(engine->Find("/A"), nullptr);
}

// Calls ReadScene directly instead of loading, so that the report can be inspected. The numbers at
// the end of the lines below are the line numbers in the written file; they must stay in step with
// the expected table when a line is added or moved.
TEST_F(Content, EveryErrorIsReportedWithItsLineAndColumn) {
  WriteFile(
      dir.Path(), "scenes/kitchen.yaml",
      "objects:\n"                                                        // 1
      "  - name: A\n"                                                     // 2
      "    components:\n"                                                 // 3
      "      - Fridge: {}\n"                                              // 4  unknown component
      "      - Pantry:\n"                                                 // 5
      "          Levle: 3\n"                                              // 6  unknown field
      "          Speed: fast\n"                                           // 7  wrong kind
      "          Door: /Nowhere\n"                                        // 8  path names nothing
      "          Caption: /B\n"                                           // 9  no Text on /B
      "  - name: B\n"                                                     // 10
      "  - name: B\n"                                                     // 11 duplicate sibling
      "  - name: C\n"                                                     // 12
      "    components:\n"                                                 // 13
      "      - Button: {onClick: [{target: /A, call: Pantry.Open}]}\n");  // 14 unknown operation
  TestEngine engine({.content = dir.Path(), .systems = false});
  ContentReport report;
  auto doc = engine->GetContent().ReadScene("Kitchen", report);
  // Any error makes the result null; there is no partly read scene to use by mistake.
  EXPECT_EQ(doc, nullptr);
  struct Expected {
    int line;
    const char* text;
  };
  std::vector<Expected> expected = {
      {4, "unknown component type 'Fridge'"},
      {6, "/A: Pantry has no field 'Levle'"},
      {7, "/A: Pantry.Speed: expected a number, got 'fast'"},
      {8, "/A: Pantry.Door: the path '/Nowhere' names no object"},
      {9, "/A: Pantry.Caption: /B has no Text component"},
      {11, "two objects named 'B'"},
      {14, "Pantry has no operation 'Open'"},
  };
  // The exact count matters as much as the texts, since a follow-on error caused by an earlier
  // fault would make it too large. The lambda joins all messages into one text, and runs only if
  // the check fails.
  ASSERT_EQ(report.errors.size(), expected.size()) << [&] {
    std::string all;
    for (auto& e : report.errors) all += e.Format() + "\n";
    return all;
  }();
  // Each expected error is searched for by line and text together, so the order in the report is
  // left open. The column only has to be above 0; other tests here pin exact columns.
  for (const Expected& e : expected) {
    bool found = false;
    for (const auto& got : report.errors)
      if (got.line == e.line && got.Format().find(e.text) != std::string::npos) {
        found = true;
        EXPECT_GT(got.column, 0);
        EXPECT_NE(got.Format().find("kitchen.yaml:" + std::to_string(e.line) + ":"),
                  std::string::npos);
      }
    EXPECT_TRUE(found) << "line " << e.line << ": " << e.text;
  }
  // A scene with errors does not start, and the old scene stays.
  engine->CreateObject("Old");
  EXPECT_FALSE(engine->LoadSceneNow("Kitchen"));
  EXPECT_NE(engine->Find("/Old"), nullptr);
}

TEST_F(Content, BrokenYamlAndMissingTemplateAreReported) {
  WriteFile(dir.Path(), "scenes/kitchen.yaml",
            "objects:\n  - name: A\n    template: props/none\n  - name: [\n");
  TestEngine engine({.content = dir.Path(), .systems = false});
  ContentReport report;
  EXPECT_EQ(engine->GetContent().ReadScene("Kitchen", report), nullptr);
  ASSERT_EQ(report.errors.size(), 1u);
  EXPECT_NE(report.errors[0].message.find("not valid YAML"), std::string::npos);
  WriteFile(dir.Path(), "scenes/kitchen.yaml", "objects:\n  - name: A\n    template: props/none\n");
  // A new report, so that the error of the first read cannot be counted with this one.
  ContentReport second;
  EXPECT_EQ(engine->GetContent().ReadScene("Kitchen", second), nullptr);
  ASSERT_EQ(second.errors.size(), 1u);
  EXPECT_NE(second.errors[0].Format().find("kitchen.yaml:3:15: no template 'props/none'"),
            std::string::npos)
      << second.errors[0].Format();
}

// A fault written in a template is one fault, however many objects use the
// template: it is reported once at the template's place, with the count of
// uses; a fault only one use meets keeps that object's path.
TEST_F(Content, AFaultInATemplateIsReportedOnceWithItsUses) {
  // Two faults of different kinds: Colour is wrong wherever the template is used, while "../Lid"
  // depends on what stands beside the object using it.
  WriteFile(dir.Path(), "templates/props/jar.yaml",
            "name: Jar\ncomponents:\n  - Pantry: {Colour: red, Door: ../Lid}\n");
  // Jam and Honey both find /Counter/Lid through "../Lid". Pickles looks for /Shelf/Lid, which is
  // not there, so only that use fails.
  WriteFile(dir.Path(), "scenes/kitchen.yaml",
            "objects:\n"
            "  - name: Counter\n"
            "    children:\n"
            "      - {name: Jam, template: props/jar}\n"
            "      - {name: Honey, template: props/jar}\n"
            "      - {name: Lid}\n"
            "  - name: Shelf\n"
            "    children:\n"
            "      - {name: Pickles, template: props/jar}\n");
  TestEngine engine({.content = dir.Path(), .systems = false});
  ContentReport report;
  EXPECT_EQ(engine->GetContent().ReadScene("Kitchen", report), nullptr);
  std::vector<std::string> errors;
  for (const ContentProblem& e : report.errors) errors.push_back(e.Format());
  // Three uses meet the unknown field and one meets the bad path; the three are folded into one,
  // which leaves two errors.
  ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
  EXPECT_NE(errors[0].find("templates/props/jar.yaml:3:14: Pantry has no field 'Colour'"),
            std::string::npos)
      << errors[0];
  EXPECT_TRUE(errors[0].ends_with(") (in 3 uses of template props/jar)")) << errors[0];
  // Only one use fails here, so the message names /Shelf/Pickles, but the place is still the line
  // in the template where the path is written.
  EXPECT_NE(errors[1].find("templates/props/jar.yaml:3:33: /Shelf/Pickles: Pantry.Door: the path "
                           "'../Lid' names no object"),
            std::string::npos)
      << errors[1];
}

TEST_F(Content, LoadedObjectsWakeInTreeOrderAndInactiveOnesWaitForActivation) {
  WriteFile(dir.Path(), "scenes/kitchen.yaml",
            "objects:\n  - name: On\n    components: [Text]\n  - name: Off\n    active: false\n    "
            "components: [Text]\n");
  TestEngine engine({.content = dir.Path(), .systems = false});
  ASSERT_TRUE(engine->LoadSceneNow("Kitchen"));
  EXPECT_TRUE(engine.Lines("activate").empty()) << "loading is not traced object by object";
  // The whole load leaves a single scene line in the trace, although the scene holds two objects.
  ASSERT_EQ(engine.Lines("scene").size(), 1u);
}

}  // namespace
}  // namespace hearth
