// Tested by tests/window/handler_test.cpp
#pragma once

#include <exception>
#include <string>

struct AppState;

// Writes the log line of a handler that failed; never throws.
void LogHandlerFailure(AppState& state, const char* handler, const std::string& message) noexcept;

// The one catch boundary of an event handler: whatever the body throws is logged
// under the handler's name and goes no further.
template <class Body>
void GuardHandler(AppState& state, const char* handler, Body&& body) noexcept {
    try {
        body();
    } catch (const std::exception& e) {
        LogHandlerFailure(state, handler, e.what());
    } catch (...) {
        LogHandlerFailure(state, handler, "unknown error");
    }
}
