#pragma once
// Small text helpers shared by the game. Numbers are written the same way
// whatever the process locale is.

#include <string>

#include "framework/math.h"

// value with exactly `decimals` digits after a '.', rounded like printf's
// "%.*f" in the C locale.
std::string FormatFixed(double value, int decimals);

// A counter or clock text: "-" for a negative value, the integer part
// zero-padded to at least minDigits digits with groupSep (0 for none)
// between groups of three, then point and `decimals` fraction digits.
// Digits are cut, never rounded: 3.999 with 2 decimals is "3.99".
std::string FormatNumber(float value, int decimals, int minDigits, char groupSep, char point);

// digits with separator put between groups of three counted from the
// right; a leading "-" stays in front of the first digit. The separator is
// inserted whole, so one of several bytes (a UTF-8 no-break space) keeps
// the groups in place. "" inserts nothing.
std::string InsertDigitGroups(const std::string& digits, const std::string& separator);

// A file-name pattern from data ("tree%02d.png") with its one integer
// conversion (flags, width and precision of up to three digits; "%%" is a
// '%') applied to n. False, and out untouched, for a pattern with any other
// or a second conversion, so data never reaches printf as a format.
bool FormatIntPattern(const std::string& pattern, int n, std::string* out);

// The whole data file as text (bytes as they are), "" when it cannot be
// read. The path is lower-cased (ASCII) first, then looked up like every
// data file: loaded packs, the language's localisation folder, the start
// folder, names matched ignoring case on disk.
std::string LoadTextFile(const std::string& path);

// A whole file of the user folder as text, "" when it cannot be read.
std::string LoadUserFile(const std::string& name);
// Replaces a file of the user folder by text.
void SaveUserFile(const std::string& name, const std::string& text);

std::string PrependChar(char c, const std::string& s);

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string WideToUtf8(const std::u16string& text);

// The size of the video mode set at graphics start-up, (0, 0) before it.
vec2 GetScreenSize();
// Whether the desktop leaves room for the game in a window: more than 10
// pixels wider and higher than the screen size.
bool CanRunWindowed();

// Makes standard output and error unbuffered so that debug prints show at
// once; later calls do nothing.
void OpenDebugConsole();
