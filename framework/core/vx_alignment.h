#pragma once
// Alignment of a column or a cell, shared by the field metrics and the grid.
#include <QtGlobal>

enum TAlignment : quint8 { taLeftJustify, taRightJustify, taCenter };
