/*
 * Builds the small controls that the main window's bands share, and the behaviour wired into them.
 * Factory functions make tool buttons, captions and the LIKE-kind box with tooltips and Tab-only
 * focus. TabStopsInLayoutOrder walks a widget's layouts to list its Tab stops, and ChainTabOrder
 * links them in that order. TKeylessCombo and TIdCombo filter keys, so their values change only
 * through the list or through id normalisation. TFocusRing follows the application's focus changes
 * and paints a frame over the focused control; PressRouter, installed as an event filter, turns
 * left presses into a commit of the pending history box and right presses into opening an option
 * dialog.
 */
#include "window/MainWidgets.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>

#include "core/dialogs/DialogCommon.h"
#include "core/settings/History.h"
#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "window/Handler.h"

namespace mw {

// Tooltip texts used by several controls; each \n is a line break inside the tooltip.
const char* const kHintWhole =
    "If checked, then the whole word or phrase will be found.\nIt means that before the first symbol of the found "
    "text \nand after the last, there is no word character ([a-zA-Z0-9_])";
const char* const kHintCase = "If checked then searching  With Case Sensitivity ";
const char* const kHintComments =
    "If checked we also search the Oracle comments, \notherwise the comments are excluded from search.";
const char* const kHintContaining =
    "Search for the phrase anywhere in the \nline (source,name,column name) of object. \n(The application adds % "
    "to the beginning and \nto the end of the phrase in the LIKE expression.)";
const char* const kHintBeginning =
    "Search for the phrase exactly as typed, with your own wildcards:\n   ABC%     - lines beginning with ABC\n   "
    "%ABC     - lines ending with ABC\n   ABC%DEF  - lines beginning with ABC and ending with DEF\n(The application "
    "adds no % to the phrase.)";
const char* const kHintLikeKind =
    "Select search criteria: \n   Traditional Oracle LIKE\n   Traditional Oracle  LIKE with ESCAPE\n   Oracle "
    "regular expression REGEXP_LIKE ";
const char* const kHintPanel = "To set advanced options, \nclick  the right mouse button";

QToolButton* Toggle(const char* name, const QString& text, const QString& hint, QWidget* parent) {
    QToolButton* b = dialogs::MakeToggle(name, text, parent);
    b->setToolTip(hint);
    // Reached by Tab and pressed with Space; a click leaves the focus where it is.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// Unlike Toggle, this is a plain command button; with the Tab-only focus policy a mouse click does
// not pull the focus away from the field being edited.
QToolButton* Button(const char* name, const QString& text, const QString& hint, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// The caption is read as UTF-8 and quoted in the tooltip, so "Text to find" gives: Delete the
// current item "Text to find". The fixed 24-pixel width stops the cross-mark button from
// stretching in a row.
QToolButton* DelButton(const char* name, const char* caption, QWidget* parent) {
    QToolButton* b = Button(
        name, QStringLiteral("\u2715"),
        QStringLiteral("Delete the current item \"") + QString::fromUtf8(caption) + QStringLiteral("\""), parent);
    b->setFixedWidth(24);
    return b;
}

QLabel* Caption(const QString& text, QWidget* parent, const QString& hint) {
    auto* l = new QLabel(text, parent);
    l->setToolTip(hint);
    return l;
}

namespace {

// Declared ahead because the widget and layout overloads call each other as the walk descends.
void CollectTabStops(QLayout* layout, std::vector<QWidget*>& out);

// Lists the widget itself if it takes Tab focus, then descends into its own layout, so nested
// panels add their controls in place.
void CollectTabStops(QWidget* w, std::vector<QWidget*>& out) {
    if (w->focusPolicy() & Qt::TabFocus)
        out.push_back(w);
    // A combo box or a text view is one stop, whatever its parts.
    if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractScrollArea*>(w))
        return;
    // Only children placed in a layout are reached; a child widget that sits in no layout is not
    // visited.
    if (w->layout())
        CollectTabStops(w->layout(), out);
}

// Items are visited in the layout's index order; spacers have neither a widget nor a layout and
// are passed over.
void CollectTabStops(QLayout* layout, std::vector<QWidget*>& out) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget())
            CollectTabStops(w, out);
        else if (QLayout* inner = item->layout())
            CollectTabStops(inner, out);
    }
}

}  // namespace

// The root itself is never listed, only the controls inside its layout; a root without a layout
// gives an empty list.
std::vector<QWidget*> TabStopsInLayoutOrder(QWidget* root) {
    std::vector<QWidget*> out;
    if (root->layout())
        CollectTabStops(root->layout(), out);
    return out;
}

// Links each pair of neighbours: the list [a, b, c] sets a then b, and b then c. An empty or
// one-element list sets nothing.
void ChainTabOrder(const std::vector<QWidget*>& stops) {
    for (std::size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

// Left and right margins of 4 pixels, 1 on top, 2 below, and 2 pixels between items.
void Compact(QBoxLayout* layout) {
    layout->setContentsMargins(4, 1, 4, 2);
    layout->setSpacing(2);
}

// Alt matters only for the arrows: Tab, Backtab, F4 and Space pass with any modifiers. For example
// Alt+Down passes and a plain Down is dropped, so the arrows cannot step the value while the list
// is closed.
bool KeepsKeylessKey(const QKeyEvent* event) {
    const int key = event->key();
    const bool alt = event->modifiers() & Qt::AltModifier;
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_F4 || key == Qt::Key_Space ||
           (alt && (key == Qt::Key_Down || key == Qt::Key_Up));
}

// Kept keys go to QComboBox, which moves the focus or opens the list. Any other key is accepted,
// so it neither edits the box nor travels to the parent.
void TKeylessCombo::keyPressEvent(QKeyEvent* event) {
    if (KeepsKeylessKey(event))
        QComboBox::keyPressEvent(event);
    else
        event->accept();
}

// Ignoring the wheel lets the event go on to the parent: scrolling over the box scrolls the page
// instead of changing the choice.
void TKeylessCombo::wheelEvent(QWheelEvent* event) { event->ignore(); }

// option is captured by reference, so it must outlive the box; it is both the starting index and
// the place each new choice is written. toolPanelEntries picks kLikeKindEntriesT3 over
// kLikeKindEntries.
TKeylessCombo* LikeKindBox(AppState& state, const char* name, int& option, bool toolPanelEntries, QWidget* parent) {
    auto* box = new TKeylessCombo(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(QString::fromUtf8(kHintLikeKind));
    box->setFocusPolicy(Qt::TabFocus);
    for (const char* entry : toolPanelEntries ? kLikeKindEntriesT3 : kLikeKindEntries)
        box->addItem(QString::fromUtf8(entry));
    // A stored value outside 0 to 2, such as 5 or -1, shows as entry 0, while option itself keeps
    // its value until the user changes the box.
    box->setCurrentIndex(option >= 0 && option <= 2 ? option : 0);
    // The connection is made after the first selection, so filling and preselecting the box write
    // nothing. The name is copied into key because the caller's char pointer need not live as long
    // as the box.
    QObject::connect(box, &QComboBox::currentIndexChanged, box,
                     [&state, &option, box, key = std::string(name)](int index) {
                         GuardHandler(state, (key + "Change").c_str(), [&] {
                             // LikeKindAfterChange decides the stored value from the old option,
                             // the picked index and the entry count. If that value differs from
                             // the box, setting it raises this signal again and the handler runs
                             // once more with the corrected index.
                             option = LikeKindAfterChange(option, index, box->count());
                             if (box->currentIndex() != option)
                                 box->setCurrentIndex(option);
                             // The value is stored as decimal text under the box's name, in the
                             // SETUP section of the instance settings file.
                             PutValoareIni(state.InstanceIniPath, "SETUP", key, std::to_string(option));
                         });
                     });
    return box;
}

// Each change of the edit text, whether typed or set from code, runs Normalise.
TIdCombo::TIdCombo(AppState& state, const QString& name, QWidget* parent) : THistCombo(state, name, parent) {
    connect(this, &QComboBox::editTextChanged, this, [this] { Normalise(); });
}

// normalising_ stops re-entry: setEditText below emits editTextChanged again, which would call
// Normalise while the text is still being replaced. The cursor is then put after the last
// character so that typing goes on at the end.
void TIdCombo::Normalise() {
    if (normalising_)
        return;
    const std::string now = Text();
    const std::string want = NormaliseIdTyping(now);
    if (want == now)
        return;
    normalising_ = true;
    setEditText(Q(want));
    if (lineEdit())
        lineEdit()->setCursorPosition(static_cast<int>(lineEdit()->text().size()));
    normalising_ = false;
}

// Each item is brought to its final id form, and any item that then equals an earlier one is
// dropped, keeping the first: two entries that normalise alike give one item.
void TIdCombo::SetItems(const std::vector<std::string>& items) {
    std::vector<std::string> clean;
    for (const auto& item : items) {
        const std::string v = NormaliseIdFinal(item);
        if (std::find(clean.begin(), clean.end(), v) == clean.end())
            clean.push_back(v);
    }
    THistCombo::SetItems(clean);
}

// Text set from code gets the same final form that a focus loss gives typed text.
void TIdCombo::SetText(const std::string& text) { THistCombo::SetText(NormaliseIdFinal(text)); }

// A key held with Ctrl or Alt always passes, so shortcuts such as paste still work; the pasted
// text is then reshaped by Normalise.
void TIdCombo::keyPressEvent(QKeyEvent* event) {
    const QString t = event->text();
    const bool control = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    // Editing and moving keys carry no text; a typed character must be one of an id list.
    if (control || t.isEmpty() || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Tab ||
        event->key() == Qt::Key_Escape || (t.size() == 1 && IdKeyAccepted(t.at(0).unicode()))) {
        THistCombo::keyPressEvent(event);
        return;
    }
    // A printable character that is not an id key is accepted here, so it reaches neither the line
    // edit nor the parent.
    event->accept();
}

// When the focus goes to the box's own list, the text stays as typed. On any other focus loss it
// gets its final form, so a half-typed list is tidied once the user moves on.
void TIdCombo::focusOutEvent(QFocusEvent* event) {
    if (event->reason() != Qt::PopupFocusReason) {
        const std::string want = NormaliseIdFinal(Text());
        if (want != Text())
            setEditText(Q(want));
    }
    THistCombo::focusOutEvent(event);
}

// The ring starts hidden as a child of the window and lets mouse presses through to the control
// beneath. It listens to focus changes across the whole application; Follow hides it when the
// focus lands in another window.
TFocusRing::TFocusRing(QWidget* window) : QWidget(window), window_(window) {
    setObjectName(QStringLiteral("FocusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
}

// The event filter moves from the old target to the new one, so only one control is watched at a
// time.
void TFocusRing::Follow(QWidget* focus) {
    if (target_)
        target_->removeEventFilter(this);
    target_ = nullptr;
    // Not round ButtonF (it is 1 x 1 and stands for "no control"), nor outside the window.
    QWidget* parent = focus ? focus->parentWidget() : nullptr;
    // A control smaller than 4 pixels on a side, such as the 1 x 1 ButtonF, gets no ring. Neither
    // does one whose parent is a splitter, because a splitter takes its widget children in as
    // panes.
    if (!focus || focus->window() != window_ || !parent || focus->width() < 4 || focus->height() < 4 ||
        qobject_cast<QSplitter*>(parent)) {
        hide();
        return;
    }
    target_ = focus;
    focus->installEventFilter(this);
    // Making the ring a sibling of the target puts the target's geometry in the ring's own
    // coordinates and lets the shared parent clip it.
    if (parentWidget() != parent)
        setParent(parent);
    Place();
}

// The target's rectangle is grown by one pixel on each side: a 100 x 20 control at (10,10) gives a
// 102 x 22 ring at (9,9). raise puts the ring above its sibling, so it is drawn over the control's
// edge.
void TFocusRing::Place() {
    if (!target_ || !target_->isVisible()) {
        hide();
        return;
    }
    setGeometry(target_->geometry().adjusted(-1, -1, 1, 1));
    raise();
    show();
    update();
}

// Moving, resizing, showing or hiding the target places or hides the ring again. A change of
// parent runs Follow, which re-parents the ring. Events are passed on, not stopped.
bool TFocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target_) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide: Place(); break;
            case QEvent::ParentChange: Follow(target_); break;
            default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFocusRing::paintEvent(QPaintEvent*) {
    // Blue one pixel outside the control and two over its edge, and a white line inside
    // it, so that it shows on light and on dark controls alike.
    QPainter p(this);
    // The 3-pixel pen on a rectangle inset by 1.5 covers pixels 0 to 2 of each edge, and the white
    // 1-pixel pen inset by 3.5 covers pixel 3.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x1a, 0x5f, 0xd0), 3));
    p.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    p.setPen(QPen(Qt::white, 1));
    p.drawRect(QRectF(rect()).adjusted(3.5, 3.5, -3.5, -3.5));
}

// openDialog may be empty; it is checked before each call.
PressRouter::PressRouter(AppState& state, std::function<void(OptionDialog)> openDialog, QObject* parent)
    : QObject(parent), state_(state), openDialog_(std::move(openDialog)) {}

void PressRouter::Route(QWidget* control, OptionDialog pageDialog) {
    // The page's dialog is kept as an int property on the control. eventFilter uses it only when
    // PressRouteFor has no entry for the control's name, and PressOfUnboundControl reads it as the
    // mark of a bound control.
    control->setProperty("lorvaneRoute", static_cast<int>(pageDialog));
    control->installEventFilter(this);
}

namespace {

// A press that a child control leaves unhandled (a button ignores the right button)
// travels on to its parents; when that child is a control of its own that is not
// bound (a combo box, All / No / Inv, page 2's object-type toggles), the press is
// still that control's and opens nothing.
bool PressOfUnboundControl(QWidget* bound, const QMouseEvent* me) {
    // Walks from the deepest child under the press up towards bound. A bound child met first, or
    // no control at all, leaves the press to bound; a button, combo box or line edit met first
    // makes it unbound.
    for (QWidget* c = bound->childAt(me->position().toPoint()); c && c != bound; c = c->parentWidget()) {
        if (c->property("lorvaneRoute").isValid())
            return false;
        if (qobject_cast<QAbstractButton*>(c) || qobject_cast<QComboBox*>(c) || qobject_cast<QLineEdit*>(c))
            return true;
    }
    return false;
}

}  // namespace

bool PressRouter::KeyPress(QWidget* w, QKeyEvent* key) {
    // Space (or Select) on a text-1 toggle that has the focus is its left press: the
    // button must not change itself behind its option's back.
    if (key->key() != Qt::Key_Space && key->key() != Qt::Key_Select)
        return false;
    const auto route = PressRouteFor(S(w->objectName()));
    auto* b = qobject_cast<QToolButton*>(w);
    if (!route || !route->flipsText1 || !b)
        return false;
    // Release and auto-repeat events are still consumed, but only the first real press commits the
    // pending box and flips the toggle, so holding Space flips it once.
    if (key->type() == QEvent::KeyPress && !key->isAutoRepeat())
        GuardHandler(state_, "MouseDown", [&] {
            SvLstCmBox(state_, state_.PendingCombo);
            if (flipText1)
                flipText1(b);
        });
    return true;
}

bool PressRouter::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    // Non-widgets and disabled controls are never routed, and their events pass untouched.
    if (!w || !w->isEnabled())
        return false;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        return KeyPress(w, static_cast<QKeyEvent*>(event));
    // A double click counts as a press, so a quick second click on a toggle flips it back.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    const auto* me = static_cast<QMouseEvent*>(event);
    if (PressOfUnboundControl(w, me))
        return false;
    const auto route = PressRouteFor(S(w->objectName()));
    // A route found by name takes its dialog over the one given to Route.
    const auto dialog = route ? route->dialog : static_cast<OptionDialog>(w->property("lorvaneRoute").toInt());
    bool consumed = false;
    // A right press is always consumed, even when openDialog_ is empty. A left press goes on to
    // the control unless it flipped a text-1 toggle, and other buttons do nothing and pass.
    GuardHandler(state_, "MouseDown", [&] {
        if (me->button() == Qt::LeftButton) {
            // The pending history box is committed first, so text just typed is saved before the
            // press takes effect.
            SvLstCmBox(state_, state_.PendingCombo);
            if (route && route->flipsText1) {
                if (auto* b = qobject_cast<QToolButton*>(w); b && flipText1)
                    flipText1(b);
                consumed = true;  // the press itself makes the change
            }
        } else if (me->button() == Qt::RightButton) {
            consumed = true;
            if (openDialog_)
                openDialog_(dialog);
        }
    });
    return consumed;
}

}  // namespace mw
