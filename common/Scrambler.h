#pragma once
#include <QString>

// The reversible scrambler that keeps database passwords out of the settings
// files in plain form. It is a fixed substitution between two alphabets of 66
// characters (letters, digits and ". _ - @"); the scrambled alphabet is a
// permutation of the plain one, so every scrambled text unscrambles to its
// original. Characters outside the alphabet (blanks, other punctuation,
// Chinese characters) pass unchanged, and the length never changes. Both
// programs use these same routines, so either can read what the other wrote.
//
// This only keeps a password from being read at a glance; the files that hold
// one are written owner-only (see IniFile).
QString EncodeText(const QString &text);
QString DecodeText(const QString &text);

namespace Scrambler {
// The two alphabets, position by position.
const QString &plainAlphabet();
const QString &scrambledAlphabet();
} // namespace Scrambler
