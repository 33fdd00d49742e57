// The dialogue boxes as the gameplay scene holds them: both on the one
// Reference object, with their panels and buttons bound, a dialogue entry for
// every level, and the restaurant level played through to its talk and end.
#include <gtest/gtest.h>

#include "engine/ui/Widgets.h"
#include "scripts/dialogue/ChatBox.h"
#include "scripts/dialogue/L1Statements.h"
#include "scripts/level/GameManager.h"
#include "scripts/tasks/Reference.h"
#include "tests/scripts/level/GameplayScene.h"

namespace hearth {
namespace {

class GameplayDialogue : public test::GameplayScene {};

TEST_F(GameplayDialogue, BothBoxesSitOnTheReferenceObjectWithTheirWidgetsBound) {
  Start(1, 1);
  auto* marker = engine->FindComponent<Reference>(true);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(&marker->GetGameObject(), GM().References.Get()) << "the controller's References";
  ChatBox* chat = marker->GetComponent<ChatBox>();
  L1Statements* statements = marker->GetComponent<L1Statements>();
  ASSERT_NE(chat, nullptr);
  ASSERT_NE(statements, nullptr);
  EXPECT_EQ(chat->Lvl_Num.size(), static_cast<size_t>(GameManager::kLevelCount));
  struct Box {
    const char* name;
    GameObject *box, *next, *close;
    Text* line;
    Image* photo;
  };
  for (Box b : {Box{"chat box", chat->DialogBox.Get(), chat->NextBtn.Get(), chat->D_OffBtn.Get(),
                    chat->Dialogtext.Get(), chat->DialogPhoto.Get()},
                Box{"statement box", statements->DialogBox.Get(), statements->NextBtn.Get(),
                    statements->D_OffBtn.Get(), statements->Dialogtext.Get(),
                    statements->DialogPhoto.Get()}}) {
    ASSERT_TRUE(b.box && b.next && b.close && b.line && b.photo) << b.name;
    EXPECT_FALSE(b.box->IsActiveInHierarchy()) << b.name << " hidden at the start";
    EXPECT_EQ(b.next->GetParent(), b.box) << b.name;
    EXPECT_EQ(b.close->GetParent(), b.box) << b.name;
    EXPECT_NE(b.next->GetComponent<Button>(), nullptr) << b.name;
    EXPECT_NE(b.close->GetComponent<Button>(), nullptr) << b.name;
  }
  EXPECT_EQ(statements->GM.Get(), &GM());
}

TEST_F(GameplayDialogue, TheRestaurantLevelEndsWithItsTalk) {
  Start(12, 1);
  ASSERT_GT(FramesUntil([&] { return IsActive("/PopupCanvas/Instruction/OkButton"); }), 0);
  ClickOk();
  GameObject* player = Comp<GameManager>("/GameManager").Mother.Get();
  ASSERT_NE(player, nullptr);
  // Behind her chair: she sits (the chair slides back first), and seated
  // she starts the restaurant scene 3 s after stepping in.
  player->GetTransform().SetPosition(Obj("/Levels/Level12/ToTable").GetTransform().GetPosition());
  const int seated = FramesUntil([&] { return IsActive("/Levels/Level12/Restaurant"); }, 240);
  ASSERT_GT(seated, 0);
  EXPECT_NEAR(seated, 180, 2) << "the seat switches the scene on once she sits";
  const double served = GameTime();
  ASSERT_GT(FramesUntil([&] { return IsActive("/DialogueCanvas/ChatBox"); }), 0);
  EXPECT_NEAR(GameTime() - served, 20.0, 0.05);
  EXPECT_TRUE(IsActive("/Levels/Level12/Restaurant/Pizza"));
  EXPECT_TRUE(IsActive("/Levels/Level12/Restaurant/TableCamera"));
  EXPECT_FALSE(IsActive("/Cameras/MainCamera"));
  // The family's talk, line by line, until its last line offers Close.
  int lines = 1;
  while (IsActive("/DialogueCanvas/ChatBox/Next") && lines < 20) {
    ASSERT_TRUE(engine->DeliverClick("/DialogueCanvas/ChatBox/Next"));
    ++lines;
  }
  EXPECT_GT(lines, 2) << "the family talk at the table, not only the waiter";
  EXPECT_FALSE(IsActive("/PopupCanvas/Win")) << "the level ends when the talk is closed";
  ASSERT_TRUE(engine->DeliverClick("/DialogueCanvas/ChatBox/Close"));
  ASSERT_GT(FramesUntil([&] { return IsActive("/PopupCanvas/Win"); }, 200), 0);
  EXPECT_EQ(engine->GetContentErrorCount(), 0);
}

}  // namespace
}  // namespace hearth
