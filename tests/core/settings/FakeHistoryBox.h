/*
 * Keeps a HistoryBox's name, edit text, item list and current index in plain public fields, so
 * tests can set and inspect them directly while the code under test goes through the virtual
 * accessors.
 */
#pragma once

#include "core/settings/History.h"

// A history box without widgets.
class FakeHistoryBox : public HistoryBox {
public:
    explicit FakeHistoryBox(std::string name) : name_(std::move(name)) {}
    std::string Name() const override { return name_; }
    std::string Text() const override { return text_; }
    void SetText(const std::string& t) override { text_ = t; }
    std::vector<std::string> Items() const override { return items_; }
    void SetItems(const std::vector<std::string>& items) override { items_ = items; }
    int CurrentIndex() const override { return index_; }
    void SetCurrentIndex(int i) override { index_ = i; }

    std::string name_;
    std::string text_;
    std::vector<std::string> items_;
    // -1 means no item is selected, which is what the load tests expect for an empty history.
    int index_ = -1;
};
