/*
 * Passes an APEX report's lines straight to the page's ShowLines, and hands out the page's own
 * highlighter as the report highlighter.
 */
#include "viewer/views/SourcePageReportView.h"

#include "viewer/views/SourcePage.h"
#include "viewer/views/TSynMemo.h"

void SourcePageReportView::SetReportLines(const std::vector<std::string>& lines) { page_.ShowLines(lines); }

TSynGR001Syn& SourcePageReportView::ReportHighlighter() { return page_.Syn(); }
