#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>

#include "core/run/QtEventPump.h"
#include "support/QtApp.h"

namespace {

// The window's pump hands pending events to Qt (its throttle is tested with a
// fake clock in runcontrol_test.cpp).
TEST(QtEventPump, RunsPendingEvents) {
    EnsureQApplication();
    QtEventPump pump;
    int ran = 0;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { ++ran; }, Qt::QueuedConnection);
    EXPECT_EQ(ran, 0);
    pump.ProcessEvents();
    EXPECT_EQ(ran, 1);
}

}  // namespace
