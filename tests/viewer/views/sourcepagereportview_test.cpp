/*
 * Checks that SourcePageReportView, built on a TSourcePage, replaces the page editor's text with
 * the given report lines and shares the page's own highlighter. PrepareRptColsHighlighter then
 * fills that highlighter with 13 entries.
 */
#include "viewer/views/SourcePageReportView.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "core/state/AppState.h"
#include "support/QtApp.h"
#include "support/TempDir.h"
#include "viewer/apex/ApexReport.h"
#include "viewer/highlighter/SynHighlighterGR001.h"
#include "viewer/views/SourcePage.h"
#include "viewer/views/TSynMemo.h"

namespace {

TEST(SourcePageReportView, ReportReplacesTheTextAndUsesThePagesHighlighter) {
    EnsureQApplication();
    TempDir dir;
    AppState state;
    state.InstanceIniPath = dir.File("Lorvane.ini");
    TSourcePage page(state, SourcePageNames::Page2());
    page.View()->setPlainText(QStringLiteral("old source"));
    SourcePageReportView view(page);
    view.SetReportLines({"APEX_APPLICATION_PAGE_REGIONS - \xD0\xA1ontainer associated with a Page", "  a  ", ""});
    // Lines are joined with "\n". Inner spaces are kept, and the trailing empty line only leaves a
    // final newline.
    EXPECT_EQ(page.View()->Text(), "APEX_APPLICATION_PAGE_REGIONS - \xD0\xA1ontainer associated with a Page\n  a  \n");
    EXPECT_EQ(&view.ReportHighlighter(), &page.Syn());
    PrepareRptColsHighlighter(view.ReportHighlighter());
    // The count is read through page.Syn() because the view's highlighter is the same object.
    EXPECT_EQ(page.Syn().SuplInd01().Count(), 13u);
}

}  // namespace
