/*
 * Tests the Windows version text built from a WinVersionRecord, a plain value holding what the
 * version, product-info and registry queries returned, so every branch can be driven on any host.
 * Nt, NtProduct, Win9x and With build records for the WinVersionText and ProductInfoText tables.
 * OsReleaseText is checked in the same way from os-release content plus a machine name, and
 * HostVersionText must give one non-empty line on any host. On Windows, a last test reads the live
 * record and compares its version with the one ntdll reports.
 */
#include <gtest/gtest.h>

#include <utility>

#ifdef _WIN32
#include <windows.h>
#endif

#include <functional>

#include "core/dialogs/GetWinVersionInfo.h"

namespace {

// Product-type values for the records: the rows expect kWork to give workstation texts and kSrv
// server texts.
constexpr std::uint8_t kWork = 1;
constexpr std::uint8_t kDc = 2;
constexpr std::uint8_t kSrv = 3;

// An NT-family record whose two version requests succeeded.
WinVersionRecord Nt(std::uint32_t major, std::uint32_t minor, std::uint8_t type, std::uint16_t arch = 0xFFFF,
                    std::uint16_t suite = 0) {
    // Both query flags set and platformId 2 select the NT branch. The default architecture 0xFFFF
    // adds no bitness, as the "Windows 7 " row shows.
    WinVersionRecord r;
    r.extendedOk = r.basicOk = true;
    r.platformId = 2;
    r.major = major;
    r.minor = minor;
    r.suiteMask = suite;
    r.productType = type;
    r.processorArchitecture = arch;
    return r;
}

// The same with GetProductInfo present and answering code.
WinVersionRecord NtProduct(std::uint32_t major, std::uint32_t minor, std::uint8_t type, std::uint16_t arch,
                           std::uint32_t code, std::uint32_t build = 0) {
    // The build stays 0 unless given. Rows for 10.0 pass one because the build alone separates
    // Windows 10 from 11 and picks the server name.
    WinVersionRecord r = Nt(major, minor, type, arch);
    r.build = build;
    r.hasProductInfo = true;
    r.productCode = code;
    return r;
}

// Reuses Nt for version 4.x and switches platformId to 1. The rows show that " C" on 4.0 gives
// OSR2 and " A " on 4.10 gives SE, with blanks around the letter ignored.
WinVersionRecord Win9x(std::uint32_t minor, const char* servicePack) {
    WinVersionRecord r = Nt(4, minor, 0);
    r.platformId = 1;
    r.csdVersion = servicePack;
    return r;
}

// Takes the record by value and returns the altered copy, so a row can set fields the builders do
// not expose.
WinVersionRecord With(WinVersionRecord r, const std::function<void(WinVersionRecord&)>& change) {
    change(r);
    return r;
}

}  // namespace

// Both requests failing gives "Error". A failed extended request keeps the version name but drops
// the suite text, leaving a trailing blank. An unknown 6.3 still gets edition and bitness. Without
// a product type, the registry type picks the NT 4 and 2000 texts.
TEST(WinVersionText, VersionRecords) {
    struct Row {
        const char* name;
        WinVersionRecord record;
        const char* expected;
    };
    const Row rows[] = {
        {"Windows 7 Professional 64-bit", NtProduct(6, 1, kWork, kArchAmd64, 48), "Windows 7 Professional 64-bit"},
        {"XP workstation without GetProductInfo", Nt(5, 1, kWork, kArchX86, 0x0100), "Windows XP Professional"},
        {"Server 2003 advanced", Nt(5, 2, kSrv, kArchX86, 0x0002), "Windows Server 2003 Advanced Server"},
        {"Windows 95 OSR2", Win9x(0, " C"), "Windows 95 OSR2"},
        {"unknown 6.3", NtProduct(6, 3, kWork, kArchAmd64, 4), "Unknown Windows version Enterprise Edition 64-bit"},
        {"both requests failing", With(Nt(6, 1, kWork), [](auto& r) { r.extendedOk = r.basicOk = false; }), "Error"},
        {"Windows 10", NtProduct(10, 0, kWork, kArchAmd64, 48, 19045), "Windows 10 Professional 64-bit"},
        {"Windows 11", NtProduct(10, 0, kWork, kArchAmd64, 4, 22631), "Windows 11 Enterprise Edition 64-bit"},
        {"Server 2022", NtProduct(10, 0, kSrv, kArchAmd64, 7, 20348),
         "Windows Server 2022 Server Standard Edition (full installation) 64-bit"},
        {"Server 2008 unlicensed on ARM64", NtProduct(6, 0, kSrv, 12, 0xABCDABCD),
         "Windows Server 2008 Unlicensed product"},
        {"Server 2003 R2 datacenter", With(Nt(5, 2, kSrv, kArchX86, 0x0080), [](auto& r) { r.smServerR2 = 1; }),
         "Windows Server 2003 R2DataCenter Server"},
        {"XP x64 home premium", Nt(5, 2, kWork, kArchAmd64, 0x0300), "Windows XP Professional x64 Home Premium"},
        {"2000 domain controller, registry", With(Nt(5, 0, kDc), [](auto& r) { r.registryProductType = "ServerNT"; }),
         "Windows 2000 Server"},
        {"NT 4 registry workstation", With(Nt(4, 0, 0), [](auto& r) { r.registryProductType = "WinNT"; }),
         "Windows NT Workstation"},
        {"basic request only: no suite text", With(Nt(6, 1, kWork), [](auto& r) { r.extendedOk = false; }),
         "Windows 7 "},
        {"Windows 98 SE", Win9x(10, " A "), "Windows 98 SE"},
        {"Win32s", With(Nt(3, 1, 0), [](auto& r) { r.platformId = 0; }), "Microsoft Win32s"},
        {"unknown platform", With(Nt(3, 1, 0), [](auto& r) { r.platformId = 7; }), "Unknown"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WinVersionText(row.record), row.expected);
    }
}

// Codes 35 and 101 map to an empty string, so nothing is appended for them, while 0 has its own
// text.
TEST(WinVersionText, EditionTexts) {
    EXPECT_EQ(ProductInfoText(0), "An unknown product");
    EXPECT_EQ(ProductInfoText(28), "Ultimate Edition");
    EXPECT_EQ(ProductInfoText(103), "Professional with Media Center");
    EXPECT_EQ(ProductInfoText(42), "Hyper-V Server Edition");
    EXPECT_EQ(ProductInfoText(35), "");
    EXPECT_EQ(ProductInfoText(101), "");
}

// PRETTY_NAME wins, with single or double quotes removed and backslash escapes resolved. Without
// it, NAME and VERSION are joined, and empty content gives "Linux". The machine name adds 64-bit
// or 32-bit, and an unknown machine adds nothing.
TEST(OsReleaseText, PrettyNameAndBitness) {
    struct Row {
        const char* name;
        const char* content;
        const char* machine;
        const char* expected;
    };
    const Row rows[] = {
        {"pretty name, 64-bit", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "x86_64",
         "Debian GNU/Linux 12 (bookworm) 64-bit"},
        {"single quotes, arm 32-bit", "PRETTY_NAME='Raspbian 11'\n", "armv7l", "Raspbian 11 32-bit"},
        {"escaped quote", "PRETTY_NAME=\"My \\\"Own\\\" OS\"\n", "aarch64", "My \"Own\" OS 64-bit"},
        {"no pretty name", "NAME=Fedora\nVERSION=\"39 (Workstation)\"\n", "i686", "Fedora 39 (Workstation) 32-bit"},
        {"name only", "# comment\nNAME=Alpine\n", "x86_64", "Alpine 64-bit"},
        {"empty file", "", "x86_64", "Linux 64-bit"},
        {"unknown machine", "PRETTY_NAME=Gentoo\n", "weird", "Gentoo"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OsReleaseText(row.content, row.machine), row.expected);
    }
}

// Runs on whatever host executes it, so only the shape is checked: not empty and free of newlines.
TEST(OsReleaseText, HostTextIsOneLine) {
    const std::string text = HostVersionText();
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find('\n'), std::string::npos);
}

#ifdef _WIN32
// The version the system really runs, asked of ntdll, which no compatibility layer changes.
std::pair<std::uint32_t, std::uint32_t> TrueVersion() {
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    // A missing export or a nonzero status returns {0, 0}. The pointer passes through void* on its
    // way to the function type.
    auto fn = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "RtlGetVersion")));
    OSVERSIONINFOW v{};
    // The size field must be filled before the call; the rest of the struct starts zeroed.
    v.dwOSVersionInfoSize = sizeof v;
    if (!fn || fn(&v) != 0)
        return {0, 0};
    return {v.dwMajorVersion, v.dwMinorVersion};
}

// The running system's own record: the version is the one ntdll reports, since the
// manifest's supportedOS entries keep Windows 8.1 and later from being told 6.2. The
// scripts have wine report Windows 10, whose text is checked to the letter.
TEST(WinVersionRecord, OfThisSystemGivesTheTextOfItsVersion) {
    const WinVersionRecord r = ReadWinVersionRecord();
    ASSERT_TRUE(r.extendedOk);
    ASSERT_TRUE(r.basicOk);
    EXPECT_EQ(r.platformId, 2u);
    // The record must report AMD64 on the machines running this test.
    EXPECT_EQ(r.processorArchitecture, kArchAmd64);
    const auto [major, minor] = TrueVersion();
    ASSERT_EQ(r.major, major);
    ASSERT_EQ(r.minor, minor);
    ASSERT_TRUE(r.hasProductInfo);
    // On Windows the host text must be exactly the text of the record just read.
    EXPECT_EQ(HostVersionText(), WinVersionText(r));
    // Only Windows 10 workstation builds under 22000 are checked word for word; other systems skip
    // instead of failing.
    if (r.major == 10 && r.productType == 1 && r.build < 22000)
        EXPECT_EQ(WinVersionText(r), "Windows 10 " + ProductInfoText(r.productCode) + " 64-bit");
    else
        GTEST_SKIP() << "the text of " << WinVersionText(r) << " is not checked to the letter";
}
#endif
