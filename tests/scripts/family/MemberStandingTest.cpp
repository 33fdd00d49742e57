// Every family member of the gameplay scene, made the controlled one and
// left to fall under its own gravity, stands with its feet (its origin) on
// the ground, whatever its height: its mover's capsule sits on the origin.
#include <gtest/gtest.h>

#include "scripts/level/GameManager.h"
#include "tests/scripts/level/GameplayScene.h"

namespace hearth {
namespace {

class MemberStanding : public test::GameplayScene {};

TEST_F(MemberStanding, EachMemberStandsOnTheGroundNotInIt) {
  struct Case {
    const char* name;
    void (GameManager::*makePlayer)();
    Ref<GameObject> GameManager::*member;
  };
  for (Case c : {Case{"father", &GameManager::FatherPlayer, &GameManager::Father},
                 Case{"mother", &GameManager::MotherPlayer, &GameManager::Mother},
                 Case{"son", &GameManager::SonPlayer, &GameManager::Son},
                 Case{"daughter", &GameManager::DaughterPlayer, &GameManager::Daughter}}) {
    SetUp();
    Start(3, 1);
    (GM().*c.makePlayer)();
    GameObject* member = (GM().*c.member).Get();
    ASSERT_NE(member, nullptr) << c.name;
    member->GetTransform().SetPosition({-20, 0.5f, 20});  // on open ground in the garden
    engine.Seconds(2);
    EXPECT_NEAR(member->GetTransform().GetPosition().y, 0.0f, 0.03f) << c.name;
  }
}

}  // namespace
}  // namespace hearth
