/*
 * Tests the Oracle backend's pure helpers and then the real backend when no usable client library
 * loads. The helpers cover building a connect descriptor from host:port:service text, mapping
 * connect-mode names to auth mode numbers, deriving a schema from a user name, classifying errors
 * as lost connections, and packing client versions into one number. The client tests depend on
 * process-wide state: the outcome of the first library load sticks for the whole process. So they
 * skip when a client is already prepared, and they choose a home before any load is tried.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/db/oracle/OracleBackend.h"
#include "support/ClientLibrary.h"
#include "support/TempDir.h"

namespace {

using db::Error;
namespace ora = db::oracle;

TEST(OracleDirect, DescriptorCarriesHostPortServiceAndTimeout) {
    // The second argument fills both CONNECT_TIMEOUT and TRANSPORT_CONNECT_TIMEOUT; the calls
    // below pass none, so only their address and service parts are checked.
    EXPECT_EQ(ora::DirectDescriptor("dbhost.example.com:1522:ORCLPDB1", 15),
              "(DESCRIPTION=(CONNECT_TIMEOUT=15)(TRANSPORT_CONNECT_TIMEOUT=15)"
              "(ADDRESS=(PROTOCOL=TCP)(HOST=dbhost.example.com)(PORT=1522))"
              "(CONNECT_DATA=(SERVICE_NAME=ORCLPDB1)))");
    // An IPv6 address keeps its colons; brackets around it are dropped.
    EXPECT_NE(ora::DirectDescriptor("[::1]:1521:XE").find("(HOST=::1)(PORT=1521)"), std::string::npos);
    // Without brackets the test still expects the last two colon-separated fields to be port and
    // service, so "fe80::1:1521:XE" gives host fe80::1 and port 1521.
    EXPECT_NE(ora::DirectDescriptor("fe80::1:1521:XE").find("(HOST=fe80::1)(PORT=1521)"), std::string::npos);
    // Dots, $ and # are expected to reach SERVICE_NAME unchanged.
    EXPECT_NE(ora::DirectDescriptor("h:1:svc.dom$x#1").find("(SERVICE_NAME=svc.dom$x#1)"), std::string::npos);
}

TEST(OracleDirect, RefusesTextThatCouldChangeTheDescriptor) {
    // Each server text must make DirectDescriptor throw db::Error: missing parts, a port that is
    // non-numeric or outside 1..65535, and parentheses, blanks or equals signs that could add
    // clauses to the descriptor.
    const struct {
        const char* name;
        const char* server;
    } rows[] = {
        {"no parts", "dbhost"},
        {"no service part", "dbhost:1521"},
        {"empty host", ":1521:XE"},
        {"empty service", "dbhost:1521:"},
        {"letters in port", "dbhost:15x1:XE"},
        {"port zero", "dbhost:0:XE"},
        {"port too big", "dbhost:65536:XE"},
        {"clause in host", "h)(ADDRESS=(HOST=evil):1521:XE"},
        {"clause in service", "dbhost:1521:XE)(SERVER=DEDICATED"},
        {"blank in host", "db host:1521:XE"},
        {"equals in service", "dbhost:1521:A=B"},
    };
    for (const auto& row : rows) {
        // SCOPED_TRACE tags any failure with the row name, so the failing row can be identified.
        SCOPED_TRACE(row.name);
        EXPECT_THROW(ora::DirectDescriptor(row.server), Error);
    }
}

TEST(OracleConnectMode, ProviderNamesMapToAuthModes) {
    // Empty text and "cmNormal" both give 0. The three privileged names give distinct nonzero
    // values, matching ignores case, and an unknown name throws.
    EXPECT_EQ(ora::AuthMode(""), 0u);
    EXPECT_EQ(ora::AuthMode("cmNormal"), 0u);
    EXPECT_NE(ora::AuthMode("cmSysOper"), 0u);
    EXPECT_NE(ora::AuthMode("cmSysDba"), 0u);
    EXPECT_NE(ora::AuthMode("cmSysAsm"), 0u);
    EXPECT_NE(ora::AuthMode("cmSysDba"), ora::AuthMode("cmSysOper"));
    EXPECT_NE(ora::AuthMode("cmSysAsm"), ora::AuthMode("cmSysDba"));
    EXPECT_EQ(ora::AuthMode("CMSYSDBA"), ora::AuthMode("cmSysDba"));
    EXPECT_THROW(ora::AuthMode("cmSysRoot"), Error);
}

TEST(OracleSchema, OnlyValidIdentifiersBecomeTheSchema) {
    // A nullptr schema means SchemaName must return an empty optional; the last row is 130
    // characters long.
    const struct {
        const char* name;
        const char* user;
        const char* schema;  // nullptr: no schema is set
    } rows[] = {
        {"plain name upper-cased", "scott", "SCOTT"},
        {"name with $ # _", "app_1$x#", "APP_1$X#"},
        {"quoted keeps case", "\"MixedCase\"", "MixedCase"},
        {"quoted with blank", "\"my user\"", "my user"},
        {"empty", "", nullptr},
        {"leading digit", "1abc", nullptr},
        {"injection attempt", "x; drop table t", nullptr},
        {"quote inside quoted", "\"a\"\"b\"", nullptr},
        {"unbalanced quote", "\"abc", nullptr},
        {"empty quoted", "\"\"", nullptr},
        {"too long",
         "A23456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"
         "1234567890123456789012345678901234567890",
         nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto schema = ora::SchemaName(row.user);
        if (row.schema) {
            // ASSERT_TRUE ends the whole test, not just this row, so the dereference below never
            // sees an empty optional.
            ASSERT_TRUE(schema.has_value());
            EXPECT_EQ(*schema, row.schema);
        } else {
            EXPECT_FALSE(schema.has_value());
        }
    }
}

TEST(OracleLostConnection, DeadSessionCodesOnly) {
    // Each error carries the code and an ORA- message naming the same code; every one of these
    // must count as a dead session.
    for (int code : {28, 1012, 3113, 3114, 3135, 12537, 12570, 12571, 2396, 1092}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(ora::IsLostConnection(Error(code, "ORA-" + std::to_string(code) + ": x")));
    }
    // These codes, including 0, must not count as a lost connection.
    for (int code : {0, 1017, 942, 904, 1403, 12154, 20001}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(ora::IsLostConnection(Error(code, "ORA-" + std::to_string(code) + ": x")));
    }
    // With code 0 only the message can decide: DPI-1010 and DPI-1080 count as lost, DPI-1047 does
    // not.
    EXPECT_TRUE(ora::IsLostConnection(Error(0, "DPI-1010: not connected")));
    EXPECT_TRUE(ora::IsLostConnection(Error(0, "DPI-1080: connection was closed by ORA-3113")));
    EXPECT_FALSE(ora::IsLostConnection(Error(0, "DPI-1047: Cannot locate a 64-bit Oracle Client library")));
}

TEST(OracleClientVersion, OneNumberPerVersion) {
    // The expected values fit major*1000 + minor*100 + patch*10; for example, 8,0,5 gives 8000 + 0
    // + 50 = 8050.
    EXPECT_EQ(ora::VersionNumber(8, 1, 0), 8100);
    EXPECT_EQ(ora::VersionNumber(8, 0, 5), 8050);
    EXPECT_EQ(ora::VersionNumber(19, 0, 0), 19000);
    EXPECT_EQ(ora::VersionNumber(21, 3, 0), 21300);
}

// The real backend on a machine without an Oracle client: the loader's message comes through.
TEST(OracleNoClient, ConnectAndDetectReportTheLoaderMessage) {
    // With a working client, DetectClient returns normally and the test ends in the skip below.
    auto backend = db::MakeOracleBackend();
    try {
        backend->DetectClient();
    } catch (const db::ClientError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("DPI-1047"), std::string::npos) << message;
        EXPECT_NE(message.find(kClientLoaderWords), std::string::npos) << message;
        // After a failed load the backend is not prepared, Connect fails with ClientError, and
        // Open without a connection throws db::Error.
        EXPECT_FALSE(backend->ClientPrepared());
        db::ConnectSettings settings;
        settings.user = "scott";
        settings.password = "tiger";
        settings.server = "ORCL";
        EXPECT_THROW(backend->Connect(settings), db::ClientError);
        EXPECT_FALSE(backend->Connected());
        EXPECT_THROW(backend->Open("select 1 from dual", {}), Error);
        EXPECT_TRUE(db::LoadedOracleClientDir().empty());
        // Still before the client is prepared, so the folder can be set.
        EXPECT_TRUE(db::SetOracleConfigDir("/nonexistent/network/admin"));
        // A second detection is expected to fail again rather than succeed later.
        EXPECT_THROW(backend->DetectClient(), db::ClientError);
        return;
    }
    GTEST_SKIP() << "an Oracle client library is installed here";
}

TEST(OracleHome, LibraryFolderOfAHome) {
    // Empty marker files: full homes keep the library under lib or bin, and instant-client homes
    // keep it at the top level.
    TempDir dir;
    dir.Write("full/lib/libclntsh.so", "");
    dir.Write("instant/libclntsh.so", "");
    dir.Write("winfull/bin/oci.dll", "");
    dir.Write("wininstant/oci.dll", "");
    EXPECT_EQ(ora::HomeLibDir(dir.File("full")), (std::filesystem::path(dir.File("full")) / "lib").string());
    EXPECT_EQ(ora::HomeLibDir(dir.File("instant")), dir.File("instant"));
    EXPECT_EQ(ora::HomeLibDir(dir.File("winfull")), (std::filesystem::path(dir.File("winfull")) / "bin").string());
    EXPECT_EQ(ora::HomeLibDir(dir.File("wininstant")), dir.File("wininstant"));
    // A home that does not exist, or an empty path, yields an empty string.
    EXPECT_EQ(ora::HomeLibDir(dir.File("missing")), "");
    EXPECT_EQ(ora::HomeLibDir(""), "");
}

// The chosen home's library folder is what ODPI-C is asked to load from. The client
// library keeps the outcome of its first load, good or bad, for the whole process: from
// then on another home is no longer taken.
TEST(OracleHome, ChosenHomeReachesTheClientLoader) {
    TempDir dir;
    dir.Write("homeA/lib/libclntsh.so", "not a library");
    dir.Write("homeB/README", "");
    auto backend = db::MakeOracleBackend();
    // The first load outcome persists, so after an earlier load none of the expectations below
    // would hold.
    if (backend->ClientPrepared())
        GTEST_SKIP() << "a client is loaded already";
    // A home that is no folder leaves the choice to the library's own search.
    EXPECT_EQ(backend->UseClientHome(dir.File("nowhere")), "");
    // An existing folder is accepted even without a library in it, and a later call replaces the
    // choice while nothing is loaded.
    EXPECT_EQ(backend->UseClientHome(dir.File("homeB")), dir.File("homeB"));
    EXPECT_EQ(backend->UseClientHome(dir.File("homeA")), dir.File("homeA"));
    // homeA's library file holds plain text, so loading from it is expected to fail.
    try {
        backend->DetectClient();
        GTEST_SKIP() << "the stand-in library loaded";
    } catch (const db::ClientError& e) {
#ifndef _WIN32  // ODPI-C's Windows message does not name the folder it tried
        // The message must name homeA's lib folder, which shows that the chosen home reached the
        // loader.
        EXPECT_NE(std::string(e.what()).find(dir.File("homeA") + "/lib"), std::string::npos) << e.what();
#endif
    }
    // Once a load has been tried the choice is frozen: asking for homeB again still returns homeA.
    EXPECT_EQ(backend->UseClientHome(dir.File("homeB")), dir.File("homeA"));
    EXPECT_THROW(backend->DetectClient(), db::ClientError);
}

}  // namespace
