#pragma once
// Finding files whose names differ in ASCII case from the name asked for.
// The data and the code that names it were written on a file system that
// ignores case; this one does not. A look-up tries the exact name first and
// only then matches each path component ignoring ASCII case, with a cached
// listing per folder so that repeated look-ups cost one stat or two.

#include <string>

// True when path names an existing file or folder; *found is the path as it
// is on disk (path itself when it exists exactly). Components are separated
// by '/'.
bool fileCaseFind(const std::string& path, std::string* found);
// The path to write: path as found on disk when it exists; else its folder
// as found on disk followed by the last component as given.
std::string fileCaseForWriting(const std::string& path);
// Drops every cached folder listing.
void fileCaseForget();
