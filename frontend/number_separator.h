#pragma once
// Thousands separators for the large numbers on screen (scores, resource
// and goal amounts, tooltip numbers), in the form of the player's
// language: the translated text "number_seperator", where "_" stands for a
// blank (which an ini value cannot hold on its own).

#include <string>

// The decimal text of a number (written by the caller) with the separator
// between groups of three digits counted from the right. Texts of up to
// three characters come back as they are, without reading the translation;
// null reads as "".
std::string InsertNumberSeparator(const char* digits);
// The form the level interface calls: InsertNumberSeparator.
std::string FormatNumberWithSeparator(const char* digits);
