// Tested by tests/viewer/views/sourcepagereportview_test.cpp
#pragma once

#include "viewer/apex/ApexWriters.h"

class TSourcePage;

// An APEX report goes into a source page's view in one piece, and the report-column
// report teaches the page's own highlighter its heading words.
class SourcePageReportView : public ReportView {
public:
    explicit SourcePageReportView(TSourcePage& page) : page_(page) {}
    void SetReportLines(const std::vector<std::string>& lines) override;
    TSynGR001Syn& ReportHighlighter() override;

private:
    TSourcePage& page_;
};
