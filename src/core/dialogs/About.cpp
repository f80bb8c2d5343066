/*
 * Shows the About box: an animated picture, the program name and version, and a close button.
 * TAboutPicture redraws a drum and a circling magnifying glass from one frame counter, which a 50
 * ms timer advances while the picture is shown. Both the picture and the text panel let mouse
 * events through to TFormOpt, so a press, double-click or key anywhere accepts the box, as does
 * the close button.
 */
#include "core/dialogs/About.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

#include "core/dialogs/DialogCommon.h"
#include "core/state/AppState.h"

TAboutPicture::TAboutPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AnimatedPicture"));
    // Without this the picture would take the press and the box would not close.
    setAttribute(Qt::WA_TransparentForMouseEvents);  // clicks close the box
    setMinimumSize(96, 96);
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, &TAboutPicture::Advance);
}

void TAboutPicture::Advance() {
    // The counter wraps at kFrames, so the angle and the lit row repeat each cycle.
    frame_ = (frame_ + 1) % kFrames;
    update();
}

void TAboutPicture::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The timer runs only while the picture is visible and is stopped on hide, so a hidden box
    // triggers no repaints.
    timer_.start();
}

void TAboutPicture::hideEvent(QHideEvent* event) {
    timer_.stop();
    QWidget::hideEvent(event);
}

void TAboutPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawing uses a 100 by 100 square, centred and scaled to the shorter side: a 200 by 96 widget
    // gives side 96, an x offset of 52 and a scale of 0.96.
    const qreal side = qMin(width(), height());
    p.translate((width() - side) / 2.0, (height() - side) / 2.0);
    p.scale(side / 100.0, side / 100.0);

    // The drum: three stacked discs.
    const QColor body(40, 90, 160);
    const QColor top(110, 160, 220);
    const qreal left = 22, w = 56, rim = 10;
    // Discs are drawn from the lowest up, so each disc's curved bottom covers the top ellipse of
    // the disc below.
    for (int disc = 2; disc >= 0; --disc) {
        const qreal y = 30 + disc * 18;
        QPainterPath side;
        side.moveTo(left, y);
        side.lineTo(left, y + 16);
        // The arc starts at the left (180 degrees) and sweeps 180 degrees through the bottom,
        // giving the disc its rounded lower edge.
        side.arcTo(left, y + 16 - rim / 2, w, rim, 180, 180);
        side.lineTo(left + w, y);
        side.closeSubpath();
        p.setPen(QPen(QColor(20, 50, 100), 1));
        p.setBrush(body);
        p.drawPath(side);
        p.setBrush(top);
        p.drawEllipse(QRectF(left, y - rim / 2, w, rim));
    }

    // The row being searched lights up as the glass passes.
    const qreal angle = 2 * M_PI * frame_ / kFrames;
    // Integer math maps the frame to rows 0 to 5, so the bar moves down in 9-unit steps from y 36
    // to y 81 as the glass goes round.
    const int row = (frame_ * 6 / kFrames) % 6;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 90, 200));
    p.drawRect(QRectF(left + 8, 36 + row * 9, w - 16, 3));

    // The magnifying glass circles the drum.
    const QPointF c(50 + 30 * qCos(angle), 56 + 22 * qSin(angle));
    p.setPen(QPen(QColor(90, 60, 30), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(8, 8), c + QPointF(18, 18));
    p.setPen(QPen(QColor(60, 60, 60), 3));
    p.setBrush(QColor(200, 230, 255, 110));
    p.drawEllipse(c, 11, 11);
}

TFormOpt::TFormOpt(AppState& state, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormOpt"));
    dialogs::SetNoBorderIcons(this);
    setWindowTitle(QStringLiteral("About  Lorvane"));

    auto* layout = new QHBoxLayout(this);
    auto* picture = new TAboutPicture(this);
    layout->addWidget(picture);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("RzPanel1"));
    // Transparent like the picture, so clicks on the texts reach the dialog and close it.
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* texts = new QVBoxLayout(panel);
    auto* heading = new QLabel(QStringLiteral("Lorvane"), panel);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont big = heading->font();
    big.setBold(true);
    // Twice the default point size of the label's font.
    big.setPointSizeF(big.pointSizeF() * 2);
    heading->setFont(big);
    texts->addWidget(heading);
    auto* versionRow = new QHBoxLayout;
    versionRow->addWidget(new QLabel(QStringLiteral("Version"), panel));
    auto* version = new QLabel(Q(state.ProgramVersion), panel);
    version->setObjectName(QStringLiteral("Label_Ver"));
    versionRow->addWidget(version);
    versionRow->addStretch(1);
    texts->addLayout(versionRow);
    texts->addStretch(1);
    layout->addWidget(panel, 1);

    auto* close = dialogs::MakeCloseButton(this);
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignBottom);
    resize(360, 150);
}

void TFormOpt::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(235, 242, 252));
    g.setColorAt(1, QColor(150, 185, 230));
    p.fillRect(rect(), g);
}

// Any mouse press, double-click or key closes the box, Escape and Enter included.
void TFormOpt::mousePressEvent(QMouseEvent*) { accept(); }
void TFormOpt::mouseDoubleClickEvent(QMouseEvent*) { accept(); }
void TFormOpt::keyPressEvent(QKeyEvent*) { accept(); }

void OpenAbout(AppState& state, QWidget* parent) {
    // The box is a local object, created afresh on each call.
    TFormOpt box(state, parent);
    dialogs::ExecWithDefaultCursor(box);
}
