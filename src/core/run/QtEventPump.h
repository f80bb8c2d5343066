// Tested by tests/core/run/qteventpump_test.cpp
#pragma once

#include "core/run/RunControl.h"
#include "core/state/Sinks.h"

// The window's "process pending events": Qt's event loop, throttled.
class QtEventPump : public EventPump {
public:
    QtEventPump();
    void ProcessEvents() override;

private:
    class Direct : public EventPump {
    public:
        void ProcessEvents() override;
    };
    Direct direct_;
    ThrottledPump throttled_;
};
