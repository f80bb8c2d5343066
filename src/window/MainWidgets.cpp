#include "window/MainWidgets.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include "core/dialogs/DialogCommon.h"
#include "core/settings/History.h"
#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "window/Handler.h"

namespace mw {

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
    return b;
}

QToolButton* Button(const char* name, const QString& text, const QString& hint, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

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

void Compact(QBoxLayout* layout) {
    layout->setContentsMargins(4, 1, 4, 2);
    layout->setSpacing(2);
}

void TKeylessCombo::keyPressEvent(QKeyEvent* event) {
    // Tab still moves on; every other key is dropped.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        QComboBox::keyPressEvent(event);
    else
        event->accept();
}

void TKeylessCombo::wheelEvent(QWheelEvent* event) { event->ignore(); }

TKeylessCombo* LikeKindBox(AppState& state, const char* name, int& option, bool toolPanelEntries, QWidget* parent) {
    auto* box = new TKeylessCombo(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(QString::fromUtf8(kHintLikeKind));
    box->setFocusPolicy(Qt::TabFocus);
    for (const char* entry : toolPanelEntries ? kLikeKindEntriesT3 : kLikeKindEntries)
        box->addItem(QString::fromUtf8(entry));
    box->setCurrentIndex(option >= 0 && option <= 2 ? option : 0);
    QObject::connect(box, &QComboBox::currentIndexChanged, box,
                     [&state, &option, box, key = std::string(name)](int index) {
                         GuardHandler(state, (key + "Change").c_str(), [&] {
                             option = LikeKindAfterChange(option, index, box->count());
                             if (box->currentIndex() != option)
                                 box->setCurrentIndex(option);
                             PutValoareIni(state.InstanceIniPath, "SETUP", key, std::to_string(option));
                         });
                     });
    return box;
}

TIdCombo::TIdCombo(AppState& state, const QString& name, QWidget* parent) : THistCombo(state, name, parent) {
    connect(this, &QComboBox::editTextChanged, this, [this] { Normalise(); });
}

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

void TIdCombo::SetItems(const std::vector<std::string>& items) {
    std::vector<std::string> clean;
    for (const auto& item : items) {
        const std::string v = NormaliseIdFinal(item);
        if (std::find(clean.begin(), clean.end(), v) == clean.end())
            clean.push_back(v);
    }
    THistCombo::SetItems(clean);
}

void TIdCombo::SetText(const std::string& text) { THistCombo::SetText(NormaliseIdFinal(text)); }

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
    event->accept();
}

void TIdCombo::focusOutEvent(QFocusEvent* event) {
    if (event->reason() != Qt::PopupFocusReason) {
        const std::string want = NormaliseIdFinal(Text());
        if (want != Text())
            setEditText(Q(want));
    }
    THistCombo::focusOutEvent(event);
}

PressRouter::PressRouter(AppState& state, std::function<void(OptionDialog)> openDialog, QObject* parent)
    : QObject(parent), state_(state), openDialog_(std::move(openDialog)) {}

void PressRouter::Route(QWidget* control, OptionDialog pageDialog) {
    control->setProperty("lorvaneRoute", static_cast<int>(pageDialog));
    control->installEventFilter(this);
}

namespace {

// A press that a child control leaves unhandled (a button ignores the right button)
// travels on to its parents; when that child is a control of its own that is not
// bound (a combo box, All / No / Inv, page 2's object-type toggles), the press is
// still that control's and opens nothing.
bool PressOfUnboundControl(QWidget* bound, const QMouseEvent* me) {
    for (QWidget* c = bound->childAt(me->position().toPoint()); c && c != bound; c = c->parentWidget()) {
        if (c->property("lorvaneRoute").isValid())
            return false;
        if (qobject_cast<QAbstractButton*>(c) || qobject_cast<QComboBox*>(c) || qobject_cast<QLineEdit*>(c))
            return true;
    }
    return false;
}

}  // namespace

bool PressRouter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !w->isEnabled())
        return false;
    const auto* me = static_cast<QMouseEvent*>(event);
    if (PressOfUnboundControl(w, me))
        return false;
    const auto route = PressRouteFor(S(w->objectName()));
    const auto dialog = route ? route->dialog : static_cast<OptionDialog>(w->property("lorvaneRoute").toInt());
    bool consumed = false;
    GuardHandler(state_, "MouseDown", [&] {
        if (me->button() == Qt::LeftButton) {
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
