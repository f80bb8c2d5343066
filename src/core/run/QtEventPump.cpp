/*
 * Hands the window's event processing to Qt, passing each request through the throttle first.
 */
#include "core/run/QtEventPump.h"

#include <QCoreApplication>

QtEventPump::QtEventPump() : throttled_(direct_) {}

void QtEventPump::ProcessEvents() { throttled_.ProcessEvents(); }

void QtEventPump::Direct::ProcessEvents() { QCoreApplication::processEvents(); }
