#include "window/Handler.h"

#include "core/lines/CmpParsG.h"
#include "core/lines/Templates.h"
#include "core/state/AppState.h"

void LogHandlerFailure(AppState& state, const char* handler, const std::string& message) noexcept {
    try {
        if (state.LogWriter)
            state.LogWriter->AddLine("<^A>" + TimePrefix(state.UserFormats) + "  ^><^R>Except^> <^B>" +
                                     EscapeMarkup(handler) + "^> <^r>" + EscapeMarkup(message) + "^>");
    } catch (...) {
        // The log itself failed: nothing is left to report to.
    }
}
