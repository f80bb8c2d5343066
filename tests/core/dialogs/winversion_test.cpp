#include <gtest/gtest.h>

#include "core/dialogs/GetWinVersionInfo.h"

namespace {

WinVersionRecord Nt(std::uint32_t major, std::uint32_t minor, std::uint8_t productType) {
    WinVersionRecord r;
    r.extendedOk = r.basicOk = true;
    r.platformId = 2;
    r.major = major;
    r.minor = minor;
    r.productType = productType;
    return r;
}

}  // namespace

TEST(WinVersionText, VersionRecords) {
    struct Row {
        const char* name;
        WinVersionRecord record;
        const char* expected;
    };
    std::vector<Row> rows;
    {
        auto r = Nt(6, 1, 1);
        r.processorArchitecture = kArchAmd64;
        r.hasProductInfo = true;
        r.productCode = 48;
        rows.push_back({"Windows 7 Professional 64-bit", r, "Windows 7 Professional 64-bit"});
    }
    {
        auto r = Nt(5, 1, 1);
        r.suiteMask = 0x0100;
        r.processorArchitecture = kArchX86;
        rows.push_back({"XP workstation without GetProductInfo", r, "Windows XP Professional"});
    }
    {
        auto r = Nt(5, 2, 3);
        r.suiteMask = 0x0002;
        r.processorArchitecture = kArchX86;
        rows.push_back({"Server 2003 advanced", r, "Windows Server 2003 Advanced Server"});
    }
    {
        WinVersionRecord r;
        r.extendedOk = r.basicOk = true;
        r.platformId = 1;
        r.major = 4;
        r.csdVersion = " C";
        rows.push_back({"Windows 95 OSR2", r, "Windows 95 OSR2"});
    }
    {
        auto r = Nt(6, 3, 1);
        r.processorArchitecture = kArchAmd64;
        r.hasProductInfo = true;
        r.productCode = 4;
        rows.push_back({"unknown 6.3", r, "Unknown Windows version Enterprise Edition 64-bit"});
    }
    {
        auto r = Nt(6, 1, 1);
        r.extendedOk = r.basicOk = false;
        rows.push_back({"both requests failing", r, "Error"});
    }
    {
        auto r = Nt(10, 0, 1);
        r.build = 19045;
        r.processorArchitecture = kArchAmd64;
        r.hasProductInfo = true;
        r.productCode = 48;
        rows.push_back({"Windows 10", r, "Windows 10 Professional 64-bit"});
    }
    {
        auto r = Nt(10, 0, 1);
        r.build = 22631;
        r.processorArchitecture = kArchAmd64;
        r.hasProductInfo = true;
        r.productCode = 4;
        rows.push_back({"Windows 11", r, "Windows 11 Enterprise Edition 64-bit"});
    }
    {
        auto r = Nt(10, 0, 3);
        r.build = 20348;
        r.processorArchitecture = kArchAmd64;
        r.hasProductInfo = true;
        r.productCode = 7;
        rows.push_back({"Server 2022", r,
                        "Windows Server 2022 Server Standard Edition (full installation) 64-bit"});
    }
    {
        auto r = Nt(6, 0, 3);
        r.processorArchitecture = 12;  // ARM64: no bitness text
        r.hasProductInfo = true;
        r.productCode = 0xABCDABCD;
        rows.push_back({"Server 2008 unlicensed", r, "Windows Server 2008 Unlicensed product"});
    }
    {
        auto r = Nt(5, 2, 3);
        r.smServerR2 = 1;
        r.suiteMask = 0x0080;
        rows.push_back({"Server 2003 R2 datacenter", r, "Windows Server 2003 R2DataCenter Server"});
    }
    {
        auto r = Nt(5, 2, 1);
        r.processorArchitecture = kArchAmd64;
        r.suiteMask = 0x0300;
        rows.push_back({"XP x64 home premium", r, "Windows XP Professional x64 Home Premium"});
    }
    {
        auto r = Nt(5, 0, 2);
        r.registryProductType = "ServerNT";
        rows.push_back({"2000 domain controller, registry", r, "Windows 2000 Server"});
    }
    {
        auto r = Nt(4, 0, 0);
        r.registryProductType = "WinNT";
        rows.push_back({"NT 4 registry workstation", r, "Windows NT Workstation"});
    }
    {
        auto r = Nt(6, 1, 1);
        r.extendedOk = false;  // basic request alone: no suite text
        rows.push_back({"basic request only", r, "Windows 7 "});
    }
    {
        WinVersionRecord r;
        r.extendedOk = r.basicOk = true;
        r.platformId = 1;
        r.major = 4;
        r.minor = 10;
        r.csdVersion = " A ";
        rows.push_back({"Windows 98 SE", r, "Windows 98 SE"});
    }
    {
        WinVersionRecord r;
        r.basicOk = true;
        r.platformId = 0;
        rows.push_back({"Win32s", r, "Microsoft Win32s"});
    }
    {
        WinVersionRecord r;
        r.basicOk = true;
        r.platformId = 7;
        rows.push_back({"unknown platform", r, "Unknown"});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WinVersionText(row.record), row.expected);
    }
}

TEST(WinVersionText, EditionTexts) {
    EXPECT_EQ(ProductInfoText(0), "An unknown product");
    EXPECT_EQ(ProductInfoText(28), "Ultimate Edition");
    EXPECT_EQ(ProductInfoText(103), "Professional with Media Center");
    EXPECT_EQ(ProductInfoText(42), "Hyper-V Server Edition");
    EXPECT_EQ(ProductInfoText(35), "");
    EXPECT_EQ(ProductInfoText(101), "");
}

TEST(OsReleaseText, PrettyNameAndBitness) {
    struct Row {
        const char* name;
        const char* content;
        const char* machine;
        const char* expected;
    };
    const Row rows[] = {
        {"pretty name, 64-bit", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "x86_64", "Debian GNU/Linux 12 (bookworm) 64-bit"},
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

TEST(OsReleaseText, HostTextIsOneLine) {
    const std::string text = HostVersionText();
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find('\n'), std::string::npos);
}
