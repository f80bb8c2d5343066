/*
 * A strip 39 px high that holds the program's name, a tagline taking the spare width, and an About
 * button. Its background is a horizontal gradient painted in paintEvent, and the button's click is
 * relayed as aboutClicked.
 */
#include "window/Banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

TBanner::TBanner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Banner"));
    setFixedHeight(39);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(10, 2, 8, 2);
    auto* name = new QLabel(QStringLiteral("Lorvane"), this);
    name->setObjectName(QStringLiteral("BannerName"));
    name->setStyleSheet(QStringLiteral("color: white; font-size: 16pt; font-weight: bold;"));
    auto* line =
        new QLabel(QStringLiteral("Search an Oracle database: stored code, views, jobs, names and APEX"), this);
    line->setStyleSheet(QStringLiteral("color: #dde6f5; font-style: italic;"));
    about_ = new QToolButton(this);
    about_->setObjectName(QStringLiteral("RzBitBtn1"));
    about_->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    about_->setToolTip(QStringLiteral("About"));
    about_->setAutoRaise(true);
    // The button can be reached with Tab but takes no focus when clicked.
    about_->setFocusPolicy(Qt::TabFocus);
    h->addWidget(name);
    h->addSpacing(16);
    // The stretch factor 1 lets the tagline absorb the free width, which keeps the button at the
    // right edge.
    h->addWidget(line, 1);
    h->addWidget(about_);
    connect(about_, &QToolButton::clicked, this, &TBanner::aboutClicked);
}

void TBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The gradient runs from the left edge to the current width, so dark to light always spans the
    // whole strip.
    QLinearGradient g(0, 0, width(), 0);
    g.setColorAt(0, QColor(0x1c, 0x3d, 0x6e));
    g.setColorAt(1, QColor(0x4a, 0x7a, 0xb8));
    p.fillRect(rect(), g);
}
