#include "console/screen.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(Screen, StartsBlankWithCursorHome) {
    Screen s;
    EXPECT_EQ(s.col(), 1);
    EXPECT_EQ(s.row(), 1);
    EXPECT_EQ(s.line(1), std::string(80, ' '));
}

}  // namespace
}  // namespace console
