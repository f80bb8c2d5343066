/*
 * Writes one log line for an event handler that threw: a time stamp, "Except" in red bold, the
 * handler's name and the message. No exception leaves it, whether the log is missing or fails.
 */
#include "window/Handler.h"

#include "core/lines/MarkupLine.h"
#include "core/lines/Templates.h"
#include "core/state/AppState.h"

void LogHandlerFailure(AppState& state, const char* handler, const std::string& message) noexcept {
    try {
        // LogWriter is null before the window publishes its writers and after its destructor
        // clears them; then the failure is not recorded.
        if (state.LogWriter)
            state.LogWriter->AddLine(MarkupLine()
                                         .Stamp(TimePrefix(state.UserFormats))
                                         .Text(Ink::RedBold, "Except")
                                         .Text(" ")
                                         .Value(Ink::BlackBold, handler)
                                         .Text(" ")
                                         .Value(Ink::Red, message));
    } catch (...) {
        // The log itself failed: nothing is left to report to.
    }
}
