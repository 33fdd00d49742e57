// `hearth check` on the level-complete views: a wall between a view and its
// target's head is an error where the view's targets are written; a low
// hedge, a solid that is not drawn, or a wall the view's given start keeps
// it clear of, is not.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/HeadlessRunner.h"

namespace hearth {
namespace {

TEST(CheckViews, AViewWhoseLineToItsSubjectsHeadCrossesAWallIsReported) {
  std::ostringstream out;
  const int status = CheckContent(std::filesystem::path(HEARTH_FIXTURES) / "view_check", out);
  const std::string text = out.str();
  EXPECT_NE(status, 0) << "a blocked view fails the check";
  EXPECT_EQ(text.find("warning: " HEARTH_FIXTURES), std::string::npos) << text;
  EXPECT_NE(text.find("scenes/blocked.yaml:19:37: "), std::string::npos) << text;
  EXPECT_NE(text.find("/SuccessFailCam: Success.Target[0] (/Levels/Level0/Start): the "
                      "level-complete view does not see its head from where it starts: "
                      "/Garden/Wall is in the way"),
            std::string::npos)
      << text;
  for (const char* clear : {"scenes/clear.yaml", "scenes/placed.yaml"})
    EXPECT_EQ(text.find(clear), std::string::npos) << text;
}

}  // namespace
}  // namespace hearth
