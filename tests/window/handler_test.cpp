/*
 * Checks that GuardHandler catches whatever a handler throws and writes one log line for each.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/state/AppState.h"
#include "support/RecordingLineSink.h"
#include "window/Handler.h"

TEST(GuardHandler, AnExceptionIsLoggedAndGoesNoFurther) {
    AppState s;
    RecordingLineSink log;
    s.LogWriter = &log;
    GuardHandler(s, "SomeClick", [] { throw std::runtime_error("disk <full>"); });
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.Plain(0).find("SomeClick disk <full>"), std::string::npos);
    // An int, not a std::exception, still adds its line.
    GuardHandler(s, "Other", [] { throw 42; });
    EXPECT_EQ(log.lines.size(), 2u);
}
