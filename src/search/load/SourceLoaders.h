// Tested by tests/search/load/sourceloaders_test.cpp
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "search/load/MemoText.h"

struct AppState;
struct Rec_Sel;

// The loaders put the text of one hit object into a memo. Each has two forms:
// - search use, into the record's hidden buffer Memo1: the text alone, without any
//   viewer header line, so its line numbers are the object's own; afterwards the
//   buffer key names the object and, unless the current text counts in comments,
//   its comment blocks are located;
// - shown use, into a source view's lines: the same text, with the header lines a
//   reader needs.
// Every dictionary statement runs on a query made for the call; a failure is
// logged with the loader's site code and leaves what was loaded so far.

// Stored PL/SQL source, one line per row (a wrapped unit split at its control
// characters). Site N36. A unit may have hundreds of thousands of lines: the search
// form asks the driver's keepOn after every row (its pump and Stop) and, once it
// answers false, leaves Memo1 holding no object.
void LoadOraToMemo(AppState& s, Rec_Sel& rec, const std::function<bool()>& keepOn = {});
void LoadOraToMemo(AppState& s, const Rec_Sel& rec, MemoLines& view);

// Whether the stored unit's source is wrapped: one of its first lines (two for a
// TYPE) holds " WRAPPED". Site N37; a failure answers false.
bool ChkIsWrapped(AppState& s, const Rec_Sel& rec);
// Whether ChkIsWrapped applies to the type at all.
bool IsWrapCheckType(std::string_view tip);

// View text. Site N38.
void LoadViewToMemo(AppState& s, Rec_Sel& rec);
void LoadViewToMemo(AppState& s, const Rec_Sel& rec, MemoLines& view);

// Materialized-view query; the shown form starts with a title and a rule. Site N39.
void LoadMViewToMemo(AppState& s, Rec_Sel& rec);
void LoadMViewToMemo(AppState& s, const Rec_Sel& rec, MemoLines& view);

// Job or program action held in T ("OBJECT_NAME" in T: a one-line title of the
// object). The search form keeps a code search's buffer when it already holds the
// object.
void LoadOJobToMemo(AppState& s, Rec_Sel& rec);
void LoadOJobToMemo(const Rec_Sel& rec, MemoLines& view);

// A text a pass read itself (a view text, an APEX value) into Memo1, as the search
// forms of the loaders do it.
void LoadTextToMemo(AppState& s, Rec_Sel& rec, std::string_view text);

// Whether Memo1 already holds the record's object; when it does but its comment
// blocks are needed and not located yet, they are located now.
bool ReuseMemo1(AppState& s, Rec_Sel& rec);

// Search use after Memo1 was filled: the blocks located unless comments count,
// the key set.
void FinishMemo1(AppState& s, Rec_Sel& rec);

// Binds the hit store's wrapped-source test to ChkIsWrapped.
void BindChkIsWrapped(AppState& s);
