#include "core/settings/HistoryCombo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "core/util/QtText.h"

THistCombo::THistCombo(AppState& state, const QString& controlName, QWidget* parent)
    : QComboBox(parent), state_(state) {
    setObjectName(controlName);
    setEditable(true);
    // What is searched is what is typed: the history is offered in the drop-down list
    // only. Qt's default completer would complete inline and, on leaving the box, put
    // an entry that differs from the typed text only in case in its place.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
    // The width never follows the entries: one long text in the history would otherwise
    // set the least width of the box, and with it of the window around it, for good.
    setMinimumContentsLength(kMinimumContentsLength);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (tracksPending_ && filling_ == 0)
            SetPendingCombo(state_, this);
    });
}

THistCombo::~THistCombo() { ForgetPendingCombo(state_, this); }

std::string THistCombo::Name() const { return S(objectName()); }

std::string THistCombo::Text() const { return S(currentText()); }

void THistCombo::SetText(const std::string& text) {
    ++filling_;
    setEditText(Q(text));
    --filling_;
}

std::vector<std::string> THistCombo::Items() const {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(count()));
    for (int i = 0; i < count(); ++i)
        out.push_back(S(itemText(i)));
    return out;
}

void THistCombo::SetItems(const std::vector<std::string>& items) {
    ++filling_;
    const QString text = currentText();
    clear();
    for (const auto& item : items)
        addItem(Q(item));
    setEditText(text);
    --filling_;
}

int THistCombo::CurrentIndex() const { return currentIndex(); }

void THistCombo::SetCurrentIndex(int index) {
    ++filling_;
    setCurrentIndex(index);
    --filling_;
}

void THistCombo::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // Focus moving into the box's own popup is not leaving it.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    // The user clicked another control or moved on with Tab or Shift+Tab: commit, but
    // leave the focus where the click or the key put it. (Before start-up ends a commit
    // does nothing, so the flag would outlive this event.)
    const Qt::FocusReason reason = event->reason();
    const bool deliberate =
        reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    if (deliberate && state_.StartupDone)
        state_.FocusJumpFlag = "N";
    SvLstCmBox(state_, this);
}

bool Wr_YN(const std::string& settingsPath, QAbstractButton* button) {
    return Wr_YNValue(settingsPath, S(button->objectName()), button->isChecked());
}

bool Wr_YN3(const std::string& settingsPath, QAbstractButton* button, bool stateNow) {
    button->setChecked(!stateNow);
    return Wr_YN(settingsPath, button);
}
