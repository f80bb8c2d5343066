/*
 * Builds the APEX criteria page on the shared page base: two text groups joined by an AND/OR/NONE
 * row, an APEX group with a schema history box and two Id boxes, and an object-type group whose
 * extra area holds the object-name filter. The base is built non-passive, so every toggle, box and
 * row made here binds to the AppState member passed in or found by OptionOf. Every control must
 * exist before RouteControls runs at the end, because routing walks the panel's children as they
 * are at that moment.
 */
#include "window/CritPage2.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/settings/History.h"
#include "core/state/AppState.h"
#include "window/Handler.h"

TCritPage2::TCritPage2(AppState& state, mw::PressRouter& router, QWidget* parent)
    : TCritPageBase(state, router, "RzPanel4", OptionDialog::Apex, false, parent) {
    // Text 1 passes text1 true, so its Whole/Case/SCom toggles are Text1Toggles and store nothing
    // on click. Text 2 gets SimpleToggles with commitsFirst false.
    layout_->addWidget(TextGroup(QStringLiteral("Text to find (1):"), "P2T1", true, false, state.OptTipLIKE_P2T1,
                                 state.OptConBeg_P2T1));
    // The row shows state.OptAndOrP2, and a click writes it back under the SETUP key "AndOrP2".
    layout_->addWidget(AndOrRow("P2", state.OptAndOrP2));
    layout_->addWidget(TextGroup(QStringLiteral("Text to find (2):"), "P2T2", false, false, state.OptTipLIKE_P2T2,
                                 state.OptConBeg_P2T2));

    auto* ag = new QGroupBox(QStringLiteral("APEX schema:"), panel_);
    auto* av = new QVBoxLayout(ag);
    mw::Compact(av);
    // HistBox records the box in boxes_, so Box("SchL_P2") finds it; FormCreate loads this history
    // before the search type is chosen.
    THistCombo* schema = HistBox("SchL_P2", QStringLiteral("Choose schema in which is installed objects \n"
                                                           "Oracle Application Express   (APEX)"));
    // The empty caption means BoxRow adds no label, only the box and its delete button.
    av->addWidget(BoxRow({}, schema, mw::DelButton("DelSchL_P2", "APEX schema", ag)));

    // The caption asks ("Enter Id of ..."); the hint names the field ("Id of ...").
    auto idField = [&](const char* name, const char* del, const char* caption, const char* delCaption,
                       const char* hintAll) {
        // QString::remove drops every "Enter ", so the page-Id caption yields "Id of pages for
        // search(All or list):" + newline + "To search in all pages it is necessary " + newline +
        // "to use: All, *, %, \"empty\"".
        const QString hint = QString::fromUtf8(caption).remove(QStringLiteral("Enter ")) + QStringLiteral("\n") +
                             QString::fromUtf8(hintAll) + QStringLiteral("\nto use: All, *, %, \"empty\"");
        auto* label = mw::Caption(QString::fromUtf8(caption), ag, hint);
        label->setWordWrap(true);
        av->addWidget(label);
        // The Id boxes are built here rather than through HistBox, so their names skip N and their
        // pending tracking is left as the constructor sets it. They are still pushed into boxes_
        // so Box() and Boxes() reach them.
        auto* box = new mw::TIdCombo(state_, QString::fromLatin1(name), panel_);
        box->setToolTip(hint);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        boxes_.push_back(box);
        av->addWidget(BoxRow({}, box, mw::DelButton(del, delCaption, ag)));
    };
    idField("EnterAppId", "DelAppId", "Enter Id of applications for search(All or list):", "Applications for search",
            "To search in all applications it is necessary ");
    idField("EnterPageId", "DelPageId", "Enter Id of pages for search(All or list):", "Pages for search",
            "To search in all pages it is necessary ");
    layout_->addWidget(ag);

    // Passing &extra makes TypeGroup create an empty widget inside the group; the layout on the
    // next lines is installed on it.
    QWidget* extra = nullptr;
    // Each type becomes a SimpleToggle with commitsFirst true, laid out three to a row, so the
    // eight types fill rows 0 to 2. All names match kOrder prefixes plus "P2", so All/No/Inv reach
    // every one.
    layout_->addWidget(TypeGroup("P2",
                                 {{"Proc_P2", QStringLiteral("Procedure")},
                                  {"Func_P2", QStringLiteral("Function")},
                                  {"Pkg_P2", QStringLiteral("Package")},
                                  {"PkgB_P2", QStringLiteral("Package Body")},
                                  {"Type_P2", QStringLiteral("Type")},
                                  {"TypeB_P2", QStringLiteral("Type Body")},
                                  {"Trig_P2", QStringLiteral("Trigger")},
                                  {"View_P2", QStringLiteral("View")}},
                                 false, &extra));
    auto* ev = new QVBoxLayout(extra);
    ev->setContentsMargins(0, 0, 0, 0);
    ev->setSpacing(2);
    THistCombo* names = HistBox("ObjNm_P2", QStringLiteral("Enter object names to restrict search: \n"
                                                           "             using  List of names \n"
                                                           "             or Wildcard Symbols \n"
                                                           "             or Regular Expression\n"
                                                           "             *,% - All object names"));
    ev->addWidget(BoxRow(QStringLiteral("Object Name:"), names, mw::DelButton("DelObjNm_P2", "User/Schema", extra),
                         names->toolTip()));
    auto* nrow = new QHBoxLayout;
    nrow->setSpacing(2);
    // A toggle is tied to an option only when OptionOf knows its name; otherwise SimpleToggle
    // returns it with no stored state and no click handler.
    nrow->addWidget(SimpleToggle("ExclNmObj_P2", QStringLiteral("Excl."), {}, true));
    nrow->addWidget(SimpleToggle("CaseOb_P2", QStringLiteral("Case sens."), QString::fromUtf8(mw::kHintCase), true));
    nrow->addWidget(
        SimpleToggle("RegExOb_P2", QStringLiteral("RegEx"), QStringLiteral("Oracle Regular Expression"), false));
    ev->addLayout(nrow);
    ev->addWidget(SimpleToggle("SrchObNm_P2", QStringLiteral("Search object names"), {}, true));
    // The column-name toggle is created and added but hidden, so it still exists among the panel's
    // children when routing and options run.
    QToolButton* columns = SimpleToggle("SrchColNm_P2", QStringLiteral("Search column names"), {}, true);
    columns->setVisible(false);
    ev->addWidget(columns);
    // The stretch keeps the groups packed at the top when the viewport is taller than the
    // controls.
    layout_->addStretch(1);
    // This must stay the last step: controls added after it are not routed.
    RouteControls();
}
