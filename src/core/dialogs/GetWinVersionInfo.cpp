/*
 * Produces a one-line description of the host operating system. On Windows, ReadWinVersionRecord
 * gathers version numbers, product type, suite mask, architecture, product code, system metrics
 * and a registry value into a WinVersionRecord, and WinVersionText turns that record into a name,
 * an edition and a bitness. Elsewhere, the os-release file and the uname machine string go through
 * OsReleaseText. The text builders depend only on their arguments, so they can be fed records or
 * file contents directly.
 */
#include "core/dialogs/GetWinVersionInfo.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/util/TextUtil.h"
#include "platform/text/Unicode.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/utsname.h>
#endif

namespace {

constexpr std::uint8_t kWorkstation = 1;
constexpr std::uint8_t kServer = 3;

std::string Bitness(std::uint16_t arch) {
    if (arch == kArchAmd64)
        return " 64-bit";
    if (arch == kArchX86)
        return " 32-bit";
    return {};
}

// Names of the NT family by version; empty when the version has no name of its own.
std::string NtName(const WinVersionRecord& r) {
    const bool workstation = r.productType == kWorkstation;
    // Example: 6.1 with a workstation product type gives "Windows 7 ", and with any other type
    // "Windows Server 2008 R2 ". Minor versions above 2 give nothing here.
    if (r.major == 6) {
        switch (r.minor) {
            case 0: return workstation ? "Windows Vista " : "Windows Server 2008 ";
            case 1: return workstation ? "Windows 7 " : "Windows Server 2008 R2 ";
            case 2: return workstation ? "Windows 8 " : "Windows Server 2012 ";
            default: return {};
        }
    }
    // Version 10.0 covers several releases, told apart by build. A workstation at build 22000 or
    // above is Windows 11; servers step through 17763, 20348 and 26100, and anything lower is
    // 2016.
    if (r.major == 10 && r.minor == 0) {
        if (workstation)
            return r.build >= 22000 ? "Windows 11 " : "Windows 10 ";
        if (r.build >= 26100)
            return "Windows Server 2025 ";
        if (r.build >= 20348)
            return "Windows Server 2022 ";
        if (r.build >= 17763)
            return "Windows Server 2019 ";
        return "Windows Server 2016 ";
    }
    return {};
}

std::string SuiteText(const WinVersionRecord& r) {
    // The exact suite mask picks the edition, and any other mask falls back to the plain
    // Professional or Server name. A product type that is neither workstation nor server is judged
    // by the registry string, compared in upper case.
    if (r.productType == kWorkstation) {
        if (r.suiteMask == 0x0200)
            return "Personal";
        if (r.suiteMask == 0x0300)
            return "Home Premium";
        return "Professional";
    }
    if (r.productType == kServer) {
        if (r.suiteMask == 0x0080)
            return "DataCenter Server";
        if (r.suiteMask == 0x0002)
            return "Advanced Server";
        return "Server";
    }
    const std::string reg = utf8::Upper(r.registryProductType);
    if (reg == "WINNT")
        return "Workstation";
    if (reg == "SERVERNT")
        return "Server";
    return {};
}

// Value of one os-release line: quotes removed, backslash escapes resolved.
std::string OsReleaseValue(std::string_view raw) {
    std::string v = Trim(raw);
    // Treated as quoted only when the first and last characters are the same quote. Example:
    // "a\"b" in double quotes gives a"b. Single-quoted text keeps its backslashes, and an unquoted
    // value is only trimmed.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        const char q = v.front();
        std::string out;
        for (std::size_t i = 1; i + 1 < v.size(); ++i) {
            // The i + 2 test keeps a backslash that sits right before the closing quote: "x\"
            // gives x\.
            if (q == '"' && v[i] == '\\' && i + 2 < v.size())
                ++i;
            out += v[i];
        }
        return out;
    }
    return v;
}

std::string MachineBitness(std::string_view m) {
    // Checked before the 32-bit names, so "x86_64" and "arm64" count as 64-bit even though "arm64"
    // also starts with "arm".
    if (m.find("64") != std::string_view::npos || m == "s390x" || m == "alpha")
        return " 64-bit";
    if (m.empty())
        return {};
    // Matches four-character names of the form i?86, such as i386 or i686.
    const bool x86 = m.size() == 4 && m[0] == 'i' && m.substr(2) == "86";
    if (x86 || m.rfind("arm", 0) == 0 || m == "mips" || m == "mipsel" || m == "ppc" || m == "s390" || m == "riscv32" ||
        m == "sparc" || m == "m68k")
        return " 32-bit";
    return {};
}

}  // namespace

std::string ProductInfoText(std::uint32_t code) {
    switch (code) {
        case 0: return "An unknown product";
        case 1:
        case 28: return "Ultimate Edition";
        case 2:
        case 5: return "Home Basic Edition";
        case 3:
        case 26: return "Home Premium Edition";
        case 4:
        case 27: return "Enterprise Edition";
        case 6:
        case 16: return "Business Edition";
        case 7: return "Server Standard Edition (full installation)";
        case 8: return "Server Datacenter Edition (full installation)";
        case 9: return "Small Business Server";
        case 10: return "Server Enterprise Edition (full installation)";
        case 11: return "Starter Edition";
        case 12: return "Server Datacenter Edition (core installation)";
        case 13: return "Server Standard Edition (core installation)";
        case 14: return "Server Enterprise Edition (core installation)";
        case 15: return "Server Enterprise Edition for Itanium-based Systems";
        case 17: return "Web Server Edition";
        case 18: return "Cluster Server Edition";
        case 19: return "Home Server Edition";
        case 20: return "Storage Server Express Edition";
        case 21: return "Storage Server Standard Edition";
        case 22: return "Storage Server Workgroup Edition";
        case 23: return "Storage Server Enterprise Edition";
        case 24: return "Server for Small Business Edition";
        case 25: return "Small Business Server Premium Edition";
        case 29: return "Web Server Edition (core installation)";
        case 30: return "Windows Essential Business Server Management Server Edition";
        case 31: return "Windows Essential Business Server Security Server Edition";
        case 32: return "Windows Essential Business Server Messaging Server Edition";
        case 33: return "Server Foundation";
        case 34: return "Home Premium Server Edition";
        case 42: return "Hyper-V Server Edition";
        case 48:
        case 49: return "Professional";
        case 103: return "Professional with Media Center";
        case 0xABCDABCDu: return "Unlicensed product";
        // Codes missing from the table give an empty string, so the caller's text ends after the
        // version name.
        default: return {};
    }
}

std::string WinVersionText(const WinVersionRecord& r) {
    std::string text = "Error";
    // Returns "Error" only when both version queries failed; a record with either one is
    // described.
    if (!r.extendedOk && !r.basicOk)
        return text;
    bool extended = r.extendedOk;

    if (r.platformId == 0)
        return "Microsoft Win32s";
    if (r.platformId == 1) {
        // The second character of the service-pack string separates the 9x releases: 'C' gives
        // OSR2 and 'A' gives 98 SE. A 9x version not listed keeps "Error".
        const char sp = r.csdVersion.size() > 1 ? r.csdVersion[1] : '\0';
        if (r.major == 4 && r.minor == 0)
            text = sp == 'C' ? "Windows 95 OSR2" : "Windows 95 ";
        else if (r.major == 4 && r.minor == 10)
            text = sp == 'A' ? "Windows 98 SE" : "Windows 98 ";
        else if (r.major == 4 && r.minor == 90)
            text = "Windows Me";
        return text;
    }
    if (r.platformId != 2)
        return "Unknown";

    if (r.major <= 4) {
        text = "Windows NT ";
    } else if (r.major == 5 && r.minor == 0) {
        text = "Windows 2000 ";
    } else if (r.major == 5 && r.minor == 1) {
        text = "Windows XP ";
        if (r.smMediaCenter != 0)
            text += "Media Center";
    } else if (r.major == 5 && r.minor == 2) {
        // A 5.2 workstation on AMD64 is XP x64; otherwise the R2 system metric picks between the
        // two Server 2003 names.
        if (r.productType == kWorkstation && r.processorArchitecture == kArchAmd64)
            text = "Windows XP Professional x64 ";
        else if (r.smServerR2 != 0)
            text = "Windows Server 2003 R2";
        else
            text = "Windows Server 2003 ";
    } else {
        // Every later version: its own name, or "Unknown Windows version " for
        // one this program does not know yet, then the edition.
        text = NtName(r);
        if (text.empty())
            text = "Unknown Windows version ";
        if (r.hasProductInfo) {
            text += ProductInfoText(r.productCode);
            // Product info replaces the suite text. Example: 10.0 build 22631, workstation, code
            // 48 on AMD64 gives "Windows 11 " + "Professional" + " 64-bit".
            extended = false;
        }
    }
    if (r.major > 5)
        text += Bitness(r.processorArchitecture);
    if (extended)
        text += SuiteText(r);
    return text;
}

std::string OsReleaseText(std::string_view osRelease, std::string_view machine) {
    std::string pretty, name, version;
    std::istringstream in{std::string(osRelease)};
    // Blank lines, lines starting with '#' and lines without '=' are skipped; a repeated key keeps
    // its last value.
    for (std::string line; std::getline(in, line);) {
        const std::string t = Trim(line);
        if (t.empty() || t.front() == '#')
            continue;
        const auto eq = t.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = Trim(std::string_view(t).substr(0, eq));
        const std::string value = OsReleaseValue(std::string_view(t).substr(eq + 1));
        if (key == "PRETTY_NAME")
            pretty = value;
        else if (key == "NAME")
            name = value;
        else if (key == "VERSION")
            version = value;
    }
    std::string text = pretty;
    // PRETTY_NAME wins. Otherwise the text is NAME and VERSION joined by a space, or NAME alone,
    // or "Linux" when NAME is missing. Example: NAME=Foo and VERSION="1.0" on x86_64 gives "Foo
    // 1.0 64-bit".
    if (text.empty())
        text = name.empty() ? "Linux" : version.empty() ? name : name + " " + version;
    // A control character from the file must not break the log line.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return text + MachineBitness(machine);
}

#ifdef _WIN32

WinVersionRecord ReadWinVersionRecord() {
    WinVersionRecord r;
    OSVERSIONINFOEXA ex{};
    ex.dwOSVersionInfoSize = sizeof(ex);
    // The extended structure is passed through the base pointer type; its size field tells the
    // call to fill the extra fields as well.
    r.extendedOk = GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&ex)) != 0;
    OSVERSIONINFOA basic{};
    basic.dwOSVersionInfoSize = sizeof(basic);
    r.basicOk = GetVersionExA(&basic) != 0;
    // When the basic query succeeds, its version fields and service-pack string overwrite the
    // extended ones. Suite mask and product type still come from the extended query, or stay zero
    // because ex is zero-initialized.
    if (r.basicOk) {
        ex.dwMajorVersion = basic.dwMajorVersion;
        ex.dwMinorVersion = basic.dwMinorVersion;
        ex.dwBuildNumber = basic.dwBuildNumber;
        ex.dwPlatformId = basic.dwPlatformId;
        std::memcpy(ex.szCSDVersion, basic.szCSDVersion, sizeof(ex.szCSDVersion));
    }
    r.platformId = ex.dwPlatformId;
    r.major = ex.dwMajorVersion;
    r.minor = ex.dwMinorVersion;
    r.build = ex.dwBuildNumber;
    r.csdVersion = ex.szCSDVersion;
    r.suiteMask = ex.wSuiteMask;
    r.productType = ex.wProductType;

    SYSTEM_INFO si{};
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    using NativeInfoFn = void(WINAPI*)(LPSYSTEM_INFO);
    using ProductInfoFn = BOOL(WINAPI*)(DWORD, DWORD, DWORD, DWORD, PDWORD);
    // Looked up at run time so the program still starts where kernel32 lacks either function.
    // GetNativeSystemInfo reports the real architecture to a 32-bit process on 64-bit Windows, and
    // GetSystemInfo is the fallback.
    auto native =
        kernel ? reinterpret_cast<NativeInfoFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "GetNativeSystemInfo")))
               : nullptr;
    auto product =
        kernel ? reinterpret_cast<ProductInfoFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "GetProductInfo")))
               : nullptr;
    if (native)
        native(&si);
    else
        GetSystemInfo(&si);
    r.processorArchitecture = si.wProcessorArchitecture;
    r.hasProductInfo = product != nullptr;
    if (product) {
        DWORD code = 0;
        product(r.major, r.minor, 0, 0, &code);
        r.productCode = code;
    }
    r.smMediaCenter = GetSystemMetrics(SM_MEDIACENTER);
    r.smServerR2 = GetSystemMetrics(89);

    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\ProductOptions", 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
        char buf[80] = {};
        // One byte less than the zero-filled buffer, so the last byte stays zero and the string
        // read is always terminated.
        DWORD size = sizeof(buf) - 1;
        DWORD type = 0;
        if (RegQueryValueExA(key, "ProductType", nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ)
            r.registryProductType = buf;
        RegCloseKey(key);
    }
    return r;
}

std::string HostVersionText() { return WinVersionText(ReadWinVersionRecord()); }

#else

std::string HostVersionText() {
    std::string content;
    // The first file that opens is used. When neither opens, content stays empty and the text
    // falls back to "Linux".
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            continue;
        std::ostringstream ss;
        ss << in.rdbuf();
        content = ss.str();
        break;
    }
    struct utsname u {};
    // When uname fails, the machine string is empty and no bitness is appended.
    const std::string machine = ::uname(&u) == 0 ? u.machine : "";
    return OsReleaseText(content, machine);
}

#endif
