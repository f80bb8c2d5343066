// Tested by tests/core/dialogs/winversion_test.cpp
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What the version text is made of: the Windows version record in its extended
// form, the processor architecture and the few extra facts the text consults.
// On Windows it is gathered from the system; tests build records directly.
struct WinVersionRecord {
    bool extendedOk = false;       // the extended version request succeeded
    bool basicOk = false;          // the basic version request succeeded
    std::uint32_t platformId = 0;  // 0 Win32s, 1 Windows 9x, 2 NT family
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
    std::string csdVersion;  // service-pack text
    std::uint16_t suiteMask = 0;
    std::uint8_t productType = 0;                  // 1 workstation, 2 domain controller, 3 server
    std::uint16_t processorArchitecture = 0xFFFF;  // 0 x86, 9 AMD64
    bool hasProductInfo = false;                   // GetProductInfo exists
    std::uint32_t productCode = 0;                 // its answer for major.minor, service pack 0.0
    int smMediaCenter = 0;                         // system metric SM_MEDIACENTER
    int smServerR2 = 0;                            // system metric SM_SERVERR2
    std::string registryProductType;               // "ProductType" of ...\Control\ProductOptions
};

constexpr std::uint16_t kArchX86 = 0;
constexpr std::uint16_t kArchAmd64 = 9;

// The edition text of a GetProductInfo code; empty for codes it does not know.
std::string ProductInfoText(std::uint32_t code);

// One line describing the Windows version, for the start-up log.
std::string WinVersionText(const WinVersionRecord& record);

// The same line for a Linux host: the pretty name of an os-release file (NAME
// and VERSION, or "Linux", without one) and the bitness of the machine name
// that uname reports (" 64-bit", " 32-bit", or nothing when unknown).
std::string OsReleaseText(std::string_view osRelease, std::string_view machine);

#ifdef _WIN32
// The record of the running system (version requests, system information, registry).
WinVersionRecord ReadWinVersionRecord();
#endif

// The line for the host this copy runs on.
std::string HostVersionText();
