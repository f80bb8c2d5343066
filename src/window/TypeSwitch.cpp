/*
 * Handles a change of selection in the search-type box. It first turns the chosen entry into a
 * type index and stores that entry in the instance ini. Once start-up has finished, it restores
 * the chosen type's own connection state, reconnecting silently through the host if that type was
 * connected. Then it asks the host to show the type. Events are pumped in every case, before or
 * after start-up.
 */
#include "window/TypeSwitch.h"

#include <algorithm>

#include "core/session/ConnEvents.h"
#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "window/Handler.h"

void Srch_TipChange(AppState& s, TypeSwitchHost& host, int selectedIndex, int count) {
    if (s.SearchTypeIdx < 0)
        s.SearchTypeIdx = 0;
    // An out-of-range entry falls back to the stored type, kept inside the box. For example, count
    // 3 with a stored index of 5 gives 2, and count 0 with selectedIndex -1 gives 0.
    if (selectedIndex < 0 || selectedIndex >= count)
        selectedIndex = std::clamp(s.SearchTypeIdx, 0, std::max(count - 1, 0));
    // Only the three known types index anything.
    s.SearchTypeIdx = std::min(selectedIndex, 2);
    try {
        // The ini gets the entry plus one, not the capped type, so entry 4 is stored as "5" while
        // SearchTypeIdx is 2.
        PutValoareIni(s.InstanceIniPath, "GR_Srch_Tip", "IND", std::to_string(selectedIndex + 1));
    } catch (const std::exception& e) {
        LogHandlerFailure(s, "Srch_TipChange", e.what());  // the switch goes on; only the choice is not kept
    }
    // Type 2 skips the connection restore but is still shown.
    if (s.StartupDone) {
        const int t = s.SearchTypeIdx;
        if (t == 0 || t == 1) {
            Rec_Sel& rec = t == 0 ? s.SelP1 : s.SelP2;
            s.FolderOnly = t == 0 && s.OptOnly_P1;
            s.SessionConnected = rec.PgConnected;
            if (s.SessionConnected) {
                // Back to the type's own last good connection, without the connect's log lines.
                s.ConnectLogOn = false;
                // If the forced reconnect throws, logging is switched back on and the exception
                // leaves the function. ShowType and ProcessEvents are then skipped.
                try {
                    host.ConectLaOraForced();
                } catch (...) {
                    s.ConnectLogOn = true;
                    throw;
                }
                s.ConnectLogOn = true;
                const int found = t == 0 ? s.FoundCount1 : s.FoundCount2;
                const int analysed = t == 0 ? s.AnalyzedCount1 : s.AnalyzedCount2;
                if (s.StatusBar) {
                    // Panel 6 shows the type's own counts, for example "Found: 12 (30)", and panel
                    // 7 is emptied.
                    s.StatusBar->SetPanel(6, "Found: " + std::to_string(found) + " (" + std::to_string(analysed) + ")",
                                          0);
                    s.StatusBar->SetPanel(7, "", 0);
                }
            }
            SetLbBazaUser(s, s.SessionConnected);
        }
        host.ShowType(s.SearchTypeIdx);
    }
    host.ProcessEvents();
}
