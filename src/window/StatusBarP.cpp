#include "window/StatusBarP.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QSysInfo>

#include <algorithm>
#include <cstdlib>

#include "core/lines/CmpParsG.h"
#include "platform/sys/Sys.h"

namespace {
// The account from the system; the environment only where the system cannot tell
// (a container's user without an entry of its own, say).
QString UserName() {
    if (const std::string account = sys::AccountName(); !account.empty())
        return QString::fromUtf8(account.data(), static_cast<qsizetype>(account.size()));
    for (const char* var : {"USER", "LOGNAME", "USERNAME"})
        if (const char* v = std::getenv(var); v && *v)
            return QString::fromLocal8Bit(v);
    return {};
}
// A panel of a name or of the object at hand asks for no more than its set width: a
// long text is cut at the panel's edge instead of widening the window. A panel of
// short texts (clock, times, state, counts) grows to its text, so that a 12-hour time
// with its "PM" is shown whole.
class PanelLabel : public QLabel {
public:
    PanelLabel(bool fitsText, QWidget* parent) : QLabel(parent), fitsText_(fitsText) {}
    QSize minimumSizeHint() const override { return {Width(), QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override { return {Width(), QLabel::sizeHint().height()}; }

private:
    int Width() const { return fitsText_ ? std::max(minimumWidth(), QLabel::sizeHint().width()) : minimumWidth(); }
    bool fitsText_;
};

}  // namespace

TStatusBarP::TStatusBarP(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("fcStBarP"));
    setSizeGripEnabled(true);
    const int widths[8] = {110, 90, 150, 110, 150, 110, 150, 0};
    for (int i = 0; i < 8; ++i) {
        auto* l = new PanelLabel(i >= 2 && i <= 6, this);
        l->setObjectName(QStringLiteral("Panel%1").arg(i));
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setContentsMargins(4, 0, 4, 0);
        l->setMinimumWidth(widths[i] > 0 ? widths[i] : 60);
        panels_[i] = l;
        addPermanentWidget(l, i == 7 ? 1 : 0);
    }
    panels_[0]->setText(QSysInfo::machineHostName());
    panels_[0]->setToolTip(QStringLiteral("Computer"));
    panels_[1]->setText(UserName());
    panels_[1]->setToolTip(QStringLiteral("User"));
    Tick();
    connect(&clock_, &QTimer::timeout, this, &TStatusBarP::Tick);
    clock_.start(1000);
}

void TStatusBarP::Tick() {
    panels_[2]->setText(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
}

PanelShown TStatusBarP::Shown(int index) const { return index >= 0 && index <= 7 ? shown_[index] : PanelShown{}; }

void TStatusBarP::SetPanel(int index, const std::string& text, std::uint32_t color) {
    if (index < 0 || index > 7)
        return;
    shown_[index] = {text, color};
    QLabel* l = panels_[index];
    l->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    l->setToolTip(l->text());
    if (index == 5 || index == 7)
        l->setStyleSheet(QStringLiteral("color: #%1;").arg(LineColour::ToRgb(color), 6, 16, QLatin1Char('0')));
}
