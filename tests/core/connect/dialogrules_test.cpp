/*
 * Table tests for three pure helpers behind the connect dialogs: the user-name rule that picks the
 * connect-as index, port text normalisation, and the merging of server history with alias names.
 */
#include <gtest/gtest.h>

#include "core/connect/DialogRules.h"

namespace {

TEST(ConnectAsRule, SysUsersGetSysDba) {
    const struct {
        const char* user;
        int index;
    } rows[] = {{"system", 2}, {"SYS", 2}, {" Sys ", 2}, {"SYSTEM", 2}, {"scott", 0}, {"", 0}, {"SYSADM", 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.user);
        EXPECT_EQ(ConnectAsRule(row.user), row.index);
    }
}

TEST(NormalPortText, EmptyDefaultsAndClamps) {
    const struct {
        const char* text;
        const char* port;
    } rows[] = {{"", "1521"}, {"  ", "1521"}, {"1522", "1522"},  {"70000", "65535"},       {"65535", "65535"},
                {"0", "1"},   {"00", "1"},    {"01521", "1521"}, {"99999999999", "65535"}, {"12a", "1521"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(NormalPortText(row.text), row.port);
    }
}

TEST(MergeAliases, HistoryFirstAliasesOnceEach) {
    EXPECT_EQ(MergeAliases({"prod", "XE"}, {"ORCL", "PROD", "xe", "TEST", "orcl"}),
              (std::vector<std::string>{"prod", "XE", "ORCL", "TEST"}));
    EXPECT_EQ(MergeAliases({}, {"A"}), std::vector<std::string>{"A"});
}

}  // namespace
