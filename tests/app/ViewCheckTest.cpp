// `hearth check` on the level-complete views: a wall between a view and its
// target's head is reported where the view's targets are written; a low
// hedge, or a solid that is not drawn, is not.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/HeadlessRunner.h"

namespace hearth {
namespace {

TEST(CheckViews, AViewWhoseLineToItsSubjectsHeadCrossesAWallIsReported) {
  std::ostringstream out;
  CheckContent(std::filesystem::path(HEARTH_FIXTURES) / "view_check", out);
  const std::string text = out.str();
  EXPECT_NE(text.find("scenes/blocked.yaml:19:37: "), std::string::npos) << text;
  EXPECT_NE(text.find("/SuccessFailCam: Success.Target[0] (/Levels/Level0/Start): the "
                      "level-complete view does not see its head from where it starts: "
                      "/Garden/Wall is in the way"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("scenes/clear.yaml"), std::string::npos) << text;
}

}  // namespace
}  // namespace hearth
