// Leaving scenes and destroying many objects at once: what stays, what goes,
// and destroys asked for while a scene is being taken down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hub/Engine.h"
#include "engine/core/Registry.h"
#include "tests/support/TestEngine.h"

namespace hearth {
namespace {

// Destroys another object (and a component of its own object) as it goes.
class Wrecker : public Component {
 public:
  Ref<GameObject> victim;
  void OnDestroy() override {
    if (GameObject* v = victim.Get()) Engine::Get().Destroy(*v);
    if (auto* other = GetGameObject().GetComponent<Wrecker>(); other && other != this)
      Engine::Get().Destroy(*other);
  }
};

// Counts its enables; the reviver switches it back on from its own teardown.
class Lamp : public Component {
 public:
  int enables = 0;
  void OnEnable() override { ++enables; }
};
class Reviver : public Component {
 public:
  void OnDisable() override {
    if (auto* lamp = GetGameObject().GetComponent<Lamp>()) lamp->SetEnabled(true);
  }
  void OnDestroy() override { OnDisable(); }
};

std::vector<std::string> Names(const std::vector<GameObject*>& objects) {
  std::vector<std::string> out;
  for (const GameObject* o : objects) out.push_back(o->GetName());
  return out;
}

TEST(Teardown, DestroyingEveryOtherChildInOneFrameKeepsTheRestInOrder) {
  test::TestEngine engine({.systems = false});
  GameObject& shelf = engine->CreateObject("Shelf");
  std::vector<GameObject*> items;
  for (int i = 0; i < 6; ++i) items.push_back(&engine->CreateObject("I" + std::to_string(i), &shelf));
  for (int i = 0; i < 3; ++i) engine->CreateObject("R" + std::to_string(i));
  for (int i = 0; i < 6; i += 2) engine->Destroy(*items[static_cast<size_t>(i)]);
  engine->Destroy(*engine->Find("/R1"));
  engine->Destroy(shelf);  // and the shelf with what is left on it, in the same frame
  engine->Destroy(*items[1]);
  engine.Frame();
  EXPECT_EQ(Names(engine->GetActiveScene().GetRoots()), (std::vector<std::string>{"R0", "R2"}));
  EXPECT_EQ(engine->GetObjectCount(), 2u);
}

TEST(Teardown, DestroysAskedForWhileAScenesObjectsGoAreForgottenWithThem) {
  Registry::Get().Register<Wrecker>("Wrecker");
  test::TestEngine engine({.systems = false});
  GameObject& a = engine->CreateObject("A");
  GameObject& b = engine->CreateObject("B");
  a.AddComponent<Wrecker>()->victim = Ref<GameObject>(&b);
  a.AddComponent<Wrecker>();
  b.AddComponent<Wrecker>()->victim = Ref<GameObject>(&a);
  engine.Frame();
  engine->ResetActiveScene("Next");  // each OnDestroy queues the other object
  engine->CreateObject("C");
  engine.Frames(2);  // the queue holds nothing of the old scene (AddressSanitizer would tell)
  EXPECT_EQ(Names(engine->GetActiveScene().GetRoots()), (std::vector<std::string>{"C"}));
}

// A renderer switched back on while its object is being taken down would
// sign up again with its system and be left there when the object is freed.
TEST(Teardown, AComponentSwitchedOnWhileItsObjectGoesIsNotWokenAgain) {
  Registry::Get().Register<Lamp>("Lamp");
  Registry::Get().Register<Reviver>("Reviver");
  test::TestEngine engine({.systems = false});
  GameObject& room = engine->CreateObject("Room");
  auto* lamp = room.AddComponent<Lamp>();
  room.AddComponent<Reviver>();
  engine.Frame();
  lamp->SetEnabled(false);
  ASSERT_EQ(lamp->enables, 1);
  engine->Destroy(room);
  int enablesAtTheEnd = -1;
  struct Watch : Component {
    int* out = nullptr;
    Lamp* lamp = nullptr;
    void OnDestroy() override { *out = lamp->enables; }
  };
  Registry::Get().Register<Watch>("TeardownWatch");
  auto* watch = room.AddComponent<Watch>();
  watch->out = &enablesAtTheEnd;
  watch->lamp = lamp;
  engine.Frame();
  EXPECT_EQ(enablesAtTheEnd, 1);
  EXPECT_EQ(engine->Find("/Room"), nullptr);
}

}  // namespace
}  // namespace hearth
