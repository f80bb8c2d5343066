#include "viewer/views/SourcePageReportView.h"

#include "viewer/views/SourcePage.h"
#include "viewer/views/TSynMemo.h"

void SourcePageReportView::SetReportLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += '\n';
        text += lines[i];
    }
    page_.View()->setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

TSynGR001Syn& SourcePageReportView::ReportHighlighter() { return page_.Syn(); }
