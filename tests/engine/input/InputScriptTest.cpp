#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hearth {
namespace {

TEST(InputScript, StepsNeedATimeAndAnAction) {
  std::vector<std::string> errors;
  EXPECT_FALSE(InputScript::Parse(
      "- {down: Jump}\n- {at: 1}\n- {at: 1, frame: 2, up: Jump}\n- {at: 1, call: X.Y}\n", "s.yaml",
      errors));
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0], "s.yaml:1:3: a step has either 'at: seconds' or 'frame: N'");
  EXPECT_NE(errors[1].find("s.yaml:2:3: a step does something"), std::string::npos);
  EXPECT_NE(errors[3].find("target: /Path"), std::string::npos);
}

}  // namespace
}  // namespace hearth
