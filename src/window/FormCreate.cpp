/*
 * Runs application start-up as a named list of steps against AppState and a StartupHost. A step
 * that throws a std::exception is logged and skipped, and the run continues. The same file holds
 * the helpers the steps use: memory figures parsed from /proc text, two-decimal formatting, the
 * system-information log lines, the workspace file check, search-type selection and reading the
 * folder and home from the ini file. FormCreateSteps fixes the order, with options read before
 * they are shown, Oracle homes listed before LoadDinIni picks among them, and histories loaded
 * around the search type. FormCreate then marks the state started and idle whatever failed.
 */
#include "window/FormCreate.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/dialogs/GetWinVersionInfo.h"
#include "core/lines/MarkupLine.h"
#include "core/lines/Templates.h"
#include "core/session/OracleHomes.h"
#include "core/settings/History.h"
#include "core/settings/Options.h"
#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "core/state/InitialState.h"
#include "core/util/TextUtil.h"
#include "platform/sys/Utf8Path.h"

namespace {

// Only a line starting with the exact key followed by ':' matches, so "MemTotal" does not match
// "MemTotalX:". "MemTotal:  16000 kB" gives 16000 * 1024 = 16384000. Any other unit returns the
// raw number, and a missing key returns 0.
std::uint64_t MemInfoBytes(std::string_view meminfo, std::string_view key) {
    std::size_t pos = 0;
    while (pos < meminfo.size()) {
        std::size_t end = meminfo.find('\n', pos);
        if (end == std::string_view::npos)
            end = meminfo.size();
        const std::string_view line = meminfo.substr(pos, end - pos);
        if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == ':') {
            std::istringstream in{std::string(line.substr(key.size() + 1))};
            std::uint64_t value = 0;
            std::string unit;
            in >> value >> unit;
            return unit == "kB" ? value * 1024 : value;
        }
        pos = end + 1;
    }
    return 0;
}

// If the file cannot be opened, nothing is inserted and the result is empty, so every later lookup
// in it returns 0.
std::string ReadWholeFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Log(AppState& state, const std::string& line) {
    if (state.LogWriter)
        state.LogWriter->AddLine(line);
}

// The process-wide order of the histories: the search type comes between the two groups.
constexpr const char* kHistoriesBeforeType[] = {"SrhTxt_P1T2", "SrhTxt_P2T2", "SrhTxt_T3", "ObjNm_P1", "ObjNm_P2",
                                                "AMsk_P1",     "SchL_P1",     "SchL_P2",   "Srch_Tip"};
constexpr const char* kHistoriesAfterType[] = {"EnterAppId", "EnterPageId", "SrhTxt_P1T1", "SrhTxt_P2T1"};

// Names with no box on the host are skipped.
void LoadHistory(AppState& state, StartupHost& host, const char* name) {
    if (HistoryBox* box = host.HistoryBoxNamed(name))
        GtLstCmBox(state.InstanceIniPath, *box);
}

}  // namespace

// The available figures are clamped to their totals, and the page file counts physical memory plus
// swap. Load is rounded half up: total 3 and available 1 give (2 * 100 + 1) / 3 = 67. With no
// MemTotal the load keeps its initial value.
MemoryStatus ParseMemInfo(std::string_view meminfo, std::uint64_t vmSizeBytes, int pointerSize) {
    MemoryStatus m;
    m.totalPhys = MemInfoBytes(meminfo, "MemTotal");
    m.availPhys = std::min(MemInfoBytes(meminfo, "MemAvailable"), m.totalPhys);
    m.totalPageFile = m.totalPhys + MemInfoBytes(meminfo, "SwapTotal");
    m.availPageFile = std::min(m.availPhys + MemInfoBytes(meminfo, "SwapFree"), m.totalPageFile);
    // The user address space of a 64-bit process is 128 TiB, of a 32-bit one 3 GiB.
    m.totalVirtual = pointerSize == 8 ? (std::uint64_t{1} << 47) : (std::uint64_t{3} << 30);
    // A process larger than the assumed address space reports 0 free rather than wrapping around.
    m.availVirtual = vmSizeBytes < m.totalVirtual ? m.totalVirtual - vmSizeBytes : 0;
    if (m.totalPhys > 0)
        m.loadPercent = static_cast<int>(((m.totalPhys - m.availPhys) * 100 + m.totalPhys / 2) / m.totalPhys);
    return m;
}

MemoryStatus ReadMemoryStatus() {
    const std::string status = ReadWholeFile("/proc/self/status");
    return ParseMemInfo(ReadWholeFile("/proc/meminfo"), MemInfoBytes(status, "VmSize"),
                        static_cast<int>(sizeof(void*)));
}

std::string FormatTwoDecimals(double value) {
    const long long hundredths = std::llround(value * 100.0);
    std::string out = std::to_string(hundredths / 100);
    const long long frac = std::llabs(hundredths % 100);
    if (frac != 0) {
        out += '.';
        out += static_cast<char>('0' + frac / 10);
        if (frac % 10 != 0)
            out += static_cast<char>('0' + frac % 10);
    }
    if (hundredths < 0 && hundredths > -100)
        out = "-" + out;
    return out;
}

std::vector<std::string> SystemInfoLines(const std::string& timeText, std::string hostText, int pointerSize,
                                         const MemoryStatus& m) {
    if (hostText.find("32") == std::string::npos && hostText.find("64") == std::string::npos)
        hostText += pointerSize == 4   ? " 32-bit"
                    : pointerSize == 8 ? " 64-bit"
                                       : " ?"
                                         "?-bit";
    constexpr double kGb = 1073741824.0;
    std::vector<std::string> lines;
    lines.push_back(MarkupLine()
                        .Text(Ink::BlueBold, timeText)
                        .Begin(Ink::RedBold)
                        .Text(" ")
                        .Value(hostText)
                        .End()
                        .Text(" ")
                        .Text(Ink::BlueBold, "  " + FormatTwoDecimals(m.loadPercent))
                        .Text(Ink::RedBold, " %")
                        .Text(" ")
                        .Text(Ink::GreenItalic, "memory in use"));
    // Byte counts are also shown in binary gigabytes: 2147483648 bytes gives "(2 GB)".
    auto gb = [&](std::uint64_t bytes) { return "(" + FormatTwoDecimals(static_cast<double>(bytes) / kGb) + " GB)"; };
    auto total = [&](const char* head, std::uint64_t bytes) {
        return MarkupLine()
            .Text(Ink::BlueItalic, head)
            .Text(Ink::GreenItalic, " Total:")
            .Text(Ink::BlueBold, " " + std::to_string(bytes))
            .Text(Ink::Olive, gb(bytes))
            .Str();
    };
    std::string t[3] = {total("  Physical Memory:            ", m.totalPhys),
                        total("  Bytes of Paging File:       ", m.totalPageFile),
                        total("  User Bytes of Address space:", m.totalVirtual)};
    const std::size_t width = std::max({t[0].size(), t[1].size(), t[2].size()});
    const std::uint64_t avail[3] = {m.availPhys, m.availPageFile, m.availVirtual};
    for (int i = 0; i < 3; ++i) {
        // The totals end in the same column, so the free figures line up after them.
        t[i].resize(width, ' ');
        lines.push_back(MarkupLine()
                            .Text(std::string(8, ' ') + t[i])
                            .Text(Ink::GreenItalic, " Free:")
                            .Text(Ink::BlueBold, " " + std::to_string(avail[i]))
                            .Text(Ink::Olive, gb(avail[i])));
    }
    return lines;
}

const std::vector<std::string> kBuiltinSearchTypes = {"Code Search", "APEX Search"};

// All three files must be regular files in the instance folder; a filesystem error counts as
// missing. With two absent, the message reads "LSTBL1.DAT, LSTBL2.DAT are missing." An empty
// result means the workspace is usable.
std::string CheckWorkspace(const AppState& state) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> missing;
    for (const char* name : {"Lorvane.ini", "LSTBL1.DAT", "LSTBL2.DAT"})
        if (!fs::is_regular_file(sys::PathFromUtf8(state.InstanceDir) / name, ec))
            missing.push_back(name);
    if (missing.empty())
        return {};
    std::string list;
    for (const auto& m : missing)
        list += (list.empty() ? "" : ", ") + m;
    return "The workspace folder " + state.InstanceDir + " cannot be used: " + list +
           (missing.size() == 1 ? " is" : " are") +
           " missing.\nReinstall the program folder, or copy a workspace of the installation into this folder.";
}

std::vector<std::string> StartupHost::OracleHomes() { return ListOracleHomes(); }
MemoryStatus StartupHost::Memory() { return ReadMemoryStatus(); }
std::string StartupHost::HostVersion() { return HostVersionText(); }

// An empty box is filled with the two built-in types. An index out of range is reset to 0, and the
// box text is set to the chosen item. The return value is capped at 2, so the fifth entry (index
// 4) gives 2.
int SearchTypeFromBox(HistoryBox& box) {
    if (box.Items().empty()) {
        box.SetItems(kBuiltinSearchTypes);
        box.SetCurrentIndex(0);
    }
    const int count = static_cast<int>(box.Items().size());
    int index = box.CurrentIndex();
    if (index < 0 || index >= count) {
        index = 0;
        box.SetCurrentIndex(0);
    }
    box.SetText(box.Items()[static_cast<std::size_t>(index)]);
    return std::min(index, 2);
}

// The stored home index defaults to 0. With three homes a stored 7 selects index 2. With no homes
// the index becomes -1 and no home is selected on the host.
void LoadDinIni(AppState& state, StartupHost& host) {
    state.ExtraSearchDir = Trim(GetValoareIni(state.InstanceIniPath, "Path", "AdditBtnSrhFld_P1"));
    host.ShowExtraSearchDir(state.ExtraSearchDir);
    const int homes = static_cast<int>(state.OracleHomeList.size());
    // An index outside the homes listed selects the last one.
    int index = StrToIntDef(GetValoareIni(state.InstanceIniPath, "SETUP", "HomeName"), 0);
    if (index < 0 || index >= homes)
        index = homes - 1;
    state.HomeIndex = index;
    if (homes > 0)
        host.SelectHome(state.HomeIndex);
}

// The steps hold s and host by reference, so the returned list must run while both exist. Their
// order matters: "Oracle homes" fills the list that "folder and home" indexes into.
std::vector<StartupStep> FormCreateSteps(AppState& s, StartupHost& host) {
    return {
        {"shared state", [&s] { SetInitialRunTimeState(s); }},
        {"user formats", [&s] { s.UserFormats = ReadUserDateFormats(); }},
        {"slot number", [&s, &host] { host.ShowSlotNumber(s.SlotNumber); }},
        {"options",
         [&s, &host] {
             ReadOptions(s);
             host.ShowOptions();
         }},
        {"hit lines",
         [&s] {
             std::fill(std::begin(s.LastHitLine), std::end(s.LastHitLine), 0);
             s.CmtTabWidth = 4;
         }},
        {"line writers", [&host] { host.BindLineWriters(); }},
        {"Oracle homes",
         [&s, &host] {
             s.OracleHomeList = host.OracleHomes();
             host.FillHomeBox(s.OracleHomeList);
             if (!s.OracleHomeList.empty())
                 host.SelectHome(0);
         }},
        {"folder and home", [&s, &host] { LoadDinIni(s, host); }},
        {"input histories",
         [&s, &host] {
             // The first history list includes "Srch_Tip", so its stored items are loaded before
             // SearchTypeFromBox reads them. A missing box gives search type 0.
             s.PendingCombo = nullptr;
             for (const char* name : kHistoriesBeforeType)
                 LoadHistory(s, host, name);
             HistoryBox* type = host.HistoryBoxNamed("Srch_Tip");
             s.SearchTypeIdx = type ? SearchTypeFromBox(*type) : 0;
             host.SetPanP(s.SearchTypeIdx);
             for (const char* name : kHistoriesAfterType)
                 LoadHistory(s, host, name);
         }},
        {"list counters",
         [&s] {
             s.LastListRows1 = 0;
             s.LastListRows2 = 0;
             s.SuplPass1 = 0;
             s.SuplPass2 = 0;
         }},
        {"code hit table", [&host] { host.RebuildKeyTag(0); }},
        {"APEX hit table", [&host] { host.RebuildKeyTag(1); }},
        {"caption", [&s, &host] { host.SetCaption(host.Caption() + " (Ver. " + s.ProgramVersion + ")"); }},
        {"hint pause", [&host] { host.SetHintPause(10000); }},
        {"search expression",
         [&s] {
             for (auto& re : s.TextRegex) {
                 re->SetModifierFlag(3, false);  // s
                 re->SetModifierFlag(5, true);   // m
             }
             // This needs TextRegex to be non-empty. SearchRegex is a non-owning pointer into the
             // first element.
             s.SearchRegex = s.TextRegex[0].get();
         }},
        {"long values", [&s] { s.LongValueList.clear(); }},
        {"system information",
         [&s, &host] {
             for (const auto& line :
                  SystemInfoLines(TimePrefix(s.UserFormats), host.HostVersion(), s.PointerSize, host.Memory()))
                 Log(s, line);
         }},
    };
}

// Only exceptions derived from std::exception are caught; anything else escapes and ends the run.
// Failed step names are returned in run order.
std::vector<std::string> RunStartupSteps(AppState& state, const std::vector<StartupStep>& steps) {
    std::vector<std::string> failed;
    for (const auto& step : steps) {
        try {
            step.run();
        } catch (const std::exception& e) {
            failed.emplace_back(step.name);
            Log(state, MarkupLine()
                           .Stamp(TimePrefix(state.UserFormats))
                           .Text(Ink::RedBold, "Start-up step failed:")
                           .Text(" ")
                           .Text(Ink::BlackBold, step.name)
                           .Text(" ")
                           .Value(Ink::Red, e.what()));
        }
    }
    return failed;
}

std::vector<std::string> FormCreate(AppState& state, StartupHost& host) {
    // The step list is a temporary, but it lives until RunStartupSteps returns, which covers every
    // step.
    auto failed = RunStartupSteps(state, FormCreateSteps(state, host));
    // Start-up ends ready whatever failed on the way.
    state.StartupDone = true;
    state.IdleFlag = true;
    if (state.StatusBar)
        state.StatusBar->SetPanel(5, "Waiting to start", 0x800080);
    if (state.Pump)
        state.Pump->ProcessEvents();
    return failed;
}
