#pragma once

// True for the QMetaType ids of numbers (integers of every width, floating
// point): the fields that footers sum, filters compare as numbers and
// reports align right.
bool isNumericMetaType(int typeId);
