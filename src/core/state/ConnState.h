// Tested by tests/core/session/connevents_test.cpp
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/state/ConnRecord.h"
#include "platform/db/Db.h"

// The database and user labels of the main window, as the connection state shows them.
class ConnLabels {
public:
    virtual ~ConnLabels() = default;
    virtual void SetDataBaseLabel(const std::string& text, const std::string& hint) = 0;
    virtual void SetUserLabel(const std::string& text, const std::string& hint) = 0;
};

// Connection record, connection state and dictionary view level of the running copy.
struct ConnState {
    Rec_Prj ConnParams;
    std::unique_ptr<db::Connection> ConectOra;  // the one connection component (BindConectOra)
    bool SessionConnected = false;              // the session of the current search type is usable
    int SearchTypeIdx = 0;                      // 0 code search, 1 APEX search
    std::vector<std::string> OracleHomeList;    // client homes, feeding the hidden box HomeName
    ConnLabels* Labels = nullptr;               // none until the window binds them
    bool ParProbeRunning = false;               // the parameter probe's answers are expected now

    // Dictionary view level: 1 USER_, 2 ALL_, 3 DBA_ views.
    int DictLevel = 1;

    // View names of the current level (empty: that branch is left out).
    std::string DictSource, DictViews, DictObjects, DictSequences, DictMViews, DictJobs, DictSchedJobs,
        DictSchedPrograms, DictTabColumns, DictColComments, DictTriggerCols, DictIndColumns, DictIndExpressions,
        DictIndexes, DictConsColumns, DictSnapshotLogs, DictConstraints, DictRoles, DictTablespaces, DictUsers,
        DictSysPrivMap, DictRefresh, DictQueueTables, DictProfiles, DictPolicies, DictPolicyGroups,
        DictFlashbackArchive, DictRecycleBin;

    // SELECT heads of the code-search queries.
    std::string SelHeadOldJobs, SelHeadTrigCols, SelHeadConsCols, SelHeadSource, SelHeadViews, SelHeadMViews,
        SelHeadSchedJobs, SelHeadPrograms, SelHeadObjNames, SelHeadRecycleBin, SelHeadTabCols, SelHeadIndCols;
};
