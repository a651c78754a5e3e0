#pragma once
// Reports of the graphics code. They reach the engine's error log and
// traces through this one place.

void grLogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void grLogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
