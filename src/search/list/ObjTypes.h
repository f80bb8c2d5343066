// Tested by tests/search/list/listlines_test.cpp
#pragma once

#include <array>
#include <string>
#include <string_view>

// The object types as the hit tables store them and their labels in the code
// list: two parallel tables.
constexpr std::size_t ObjTypeCount = 69;
extern const std::array<std::string_view, ObjTypeCount> ObjTypeNames;
extern const std::array<std::string_view, ObjTypeCount> ObjTypeLabels;

// The label of a stored type (exact match); "?<" + tip + ">?" for a type the
// table does not know.
std::string ObjTypeLabel(std::string_view tip);
