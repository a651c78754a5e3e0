#pragma once
// The box captioned "Error" through which the scene graph reports misuse;
// the program goes on after it is closed.

void ShowErrorBox(const char* text);
