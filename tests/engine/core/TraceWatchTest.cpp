// Watches: a line when a watched value changes, naming the frame step where it did.
#include "engine/core/TraceWatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hub/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

// Walks its object 1 m along x in Update on frames 2 and 3, and fills the
// bar to a half in LateUpdate on frame 2.
class Stepper : public Component {
 public:
  // Stays null unless the test sets it, and then LateUpdate leaves it alone. The image belongs to
  // its own game object; this is only a pointer to it.
  Image* bar = nullptr;
  void Update() override {
    const uint64_t f = Time::GetFrameCount();
    if (f == 2 || f == 3) GetTransform().SetPosition(GetTransform().GetPosition() + glm::vec3(1, 0, 0));
  }
  void LateUpdate() override {
    if (Time::GetFrameCount() == 2 && bar) bar->SetFillAmount(0.5f);
  }
};

// Cuts each trace line down to the part from its "watch" key onward, so the expectations don't
// depend on what stands before it. A line without that key would make `find` return npos and
// `substr` throw.
std::vector<std::string> WatchLines(test::TestEngine& engine) {
  std::vector<std::string> out;
  for (const std::string& l : engine.Lines("watch")) out.push_back(l.substr(l.find("\"watch\":")));
  return out;
}

TEST(TraceWatch, TracesAMovingObjectAFillAmountAndAnEnabledFlagWhereTheyChange) {
  Registry::Get().Register<Stepper>("Stepper");
  test::TestEngine engine({.systems = false});
  GameObject& walker = engine->CreateObject("Walker");
  Image* bar = engine->CreateObject("Bar").AddComponent<Image>();
  walker.AddComponent<Stepper>()->bar = bar;
  BoxCollider* zone = engine->CreateObject("Zone").AddComponent<BoxCollider>();
  TraceWatches& watches = engine->GetWatches();
  std::string error;
  // One watch of a whole object and two of single fields. The object watch reports position,
  // rotation and active, so these three watches give five lines when first checked.
  for (const char* watchText : {"/Walker", "/Bar:Image.fillAmount", "/Zone:BoxCollider.enabled"})
    ASSERT_TRUE(watches.Add(watchText, error)) << error;
  // Checked by hand before the first frame, so the starting values are on record under a step name
  // of their own and later lines show only changes.
  watches.Check(*engine, "start");
  engine.Frames(2);
  zone->SetEnabled(false);  // between frames: seen at the first step of the next
  // Frame 3 brings two lines: the collider's flag at its input step, then the second move at
  // update. Frames 4 and 5 change nothing and must add no line, which the comparison with the full
  // list proves.
  engine.Frames(3);
  EXPECT_EQ(WatchLines(engine),
            (std::vector<std::string>{
                R"("watch":"/Walker","what":"position","value":"[0, 0, 0]","step":"start"})",
                R"("watch":"/Walker","what":"rotation","value":"[0, 0, 0]","step":"start"})",
                R"("watch":"/Walker","what":"active","value":"true","step":"start"})",
                R"("watch":"/Bar:Image.fillAmount","what":"fillAmount","value":"1","step":"start"})",
                R"("watch":"/Zone:BoxCollider.enabled","what":"enabled","value":"true","step":"start"})",
                R"("watch":"/Walker","what":"position","value":"[1, 0, 0]","step":"update"})",
                R"("watch":"/Bar:Image.fillAmount","what":"fillAmount","value":"0.5","step":"late_update"})",
                R"("watch":"/Zone:BoxCollider.enabled","what":"enabled","value":"false","step":"input"})",
                R"("watch":"/Walker","what":"position","value":"[2, 0, 0]","step":"update"})",
            }));
  // A destroyed object reads as missing, once.
  engine->Destroy(walker);
  // The object goes at the end of the first of these frames, hence the step name in the expected
  // line. Its loss is told through "active" alone, and no position or rotation line may follow it.
  engine.Frames(2);
  EXPECT_EQ(WatchLines(engine).back(),
            R"("watch":"/Walker","what":"active","value":"missing","step":"end_of_frame"})");
}

// A watch of something not there would leave the trace silent: it warns once,
// and not about an object it has followed before that goes away.
TEST(TraceWatch, WarnsOnceAboutWhatIsNotThere) {
  test::TestEngine engine({.systems = false});
  engine->CreateObject("Bar").AddComponent<Image>();
  engine->CreateObject("Lamp");
  TraceWatches& watches = engine->GetWatches();
  std::string error;
  for (const char* watchText : {"/Nowhere", "/Lamp:Image.fillAmount", "/Bar", "/Bar:Image.enabled"})
    ASSERT_TRUE(watches.Add(watchText, error)) << error;
  watches.Check(*engine, "start");
  engine.Frames(3);
  engine->Destroy(*engine->Find("/Bar"));
  engine.Frames(3);
  std::vector<std::string> warnings;
  for (const std::string& l : engine.Lines("warning")) warnings.push_back(l.substr(l.find("\"message\":")));
  EXPECT_EQ(
      warnings,
      (std::vector<std::string>{
          // A missing object comes with the scene's objects, nearest first.
          R"x("message":"watch /Nowhere: there is no object /Nowhere in scene 'Untitled' yet; it is followed once it is there (objects, nearest first: /Bar, /Lamp)"})x",
          R"("message":"watch /Lamp:Image.fillAmount: /Lamp has no Image component yet; it is followed once it is there"})",
      }));
}

TEST(TraceWatch, RefusesWhatIsNoWatch) {
  struct Case {
    const char* watchText;
    const char* error;
  };
  const Case cases[] = {
      {"Walker", "'Walker': a watch starts with an object path such as /House/Lamp"},
      {"/Bar:Image", "'/Bar:Image': a field watch is PATH:Component.field"},
      // A wrong name comes with the valid ones, nearest first.
      {"/Bar:Imag.fillAmount",
       "'/Bar:Imag.fillAmount': no component type is named 'Imag' (types, nearest first: Image, "},
      {"/Bar:Image.fill",
       "'/Bar:Image.fill': Image has no field 'fill' (fields, nearest first: fillAmount, "
       "fillMethod, color, enabled, picture)"},
  };
  test::TestEngine engine({.systems = false});
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(engine->GetWatches().Add(c.watchText, error)) << c.watchText;
    EXPECT_TRUE(error.starts_with(c.error)) << error;
  }
}

}  // namespace
}  // namespace hearth
