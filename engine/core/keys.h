#pragma once
// Two keyboard services: the history of typed characters, which code asks
// whether a word was just typed, and the key-binding table, which maps named
// actions to two input codes each and is kept in an ini file.
//
// Binding file: one section per action, named after it, with the integers
// "key1" and "key2" (0: none). Display names of the codes: section "key" of
// a second ini file, one key per code in decimal ("129" the left button).
// An action's name is its section name, so a name with blanks, ']' or line
// breaks does not load back as it was saved.
//
// Binding codes of an event (key value, key data):
//   buttons 1, 2, 4             -> 129, 130, 131
//   joystick buttons 10, 11, 14, 15 -> 132 .. 135
//   joystick axes 59, 58, 60, 61    -> 136 .. 139
//   Pause (19)                  -> 255
//   any other key               -> its scan code, bits 16 to 23 of the key data
// The second output is 15 for buttons, the key data & 0x7FFF for axes, and
// 12 + the repeat count (at most 3) for keys.
//
// Main thread only.

#include <cstdint>
#include <string>

struct sKeyBinding {
    std::string name;
    int16_t key1 = 0;  // primary input, 0 none
    int16_t key2 = 0;  // secondary input, 0 none
};

// Moves the history on by one and keeps the character's low byte as the
// newest of the last 31.
void keyTypedChar(int character);
// 1 when the history ends with word (ASCII case ignored; at most 31
// characters), which then becomes the last typed word; else 0. The history
// is kept, so the next character typed ends the match.
int keyWasTyped(const char* word);
// The word of the last successful keyWasTyped, "" before any.
const char* keyGetLastTypedWord();

// Replaces the table by the file's sections whose key1 or key2 is not 0,
// in file order. A name that appears twice is taken once.
void keyLoad(const char* file);
// Writes key1 and key2 of every binding under its name and saves the file.
void keySave(const char* file);
// Binds the event's code to the action: another action holding the code
// loses it; an existing action's key1 moves to key2. An event without a
// code (0) or a null or empty name binds nothing. Always 0.
int keyBind(const char* name, int keyValue, int keyData);
// Display names of the action's codes, each cut to its buffer's size on a
// character boundary; the second buffer is written only when key2 is not 0.
// 1 (and nothing written) when the action is not in the table, else 0.
int keyGetNames(const char* namesFile, const char* name, char* key1Text, int key1Size, char* key2Text,
                int key2Size);
// Section "key", key = the code in decimal, "" when missing. The text is an
// ini ring result (valid for the next three text results).
const char* keyGetDisplayName(const char* namesFile, int code);
// The first binding holding the event's code, or null. Valid until the
// table changes.
sKeyBinding* keyFindByEvent(int keyValue, int keyData, int* secondOutput);
// Index of the action (ASCII case ignored), -1 when absent.
int keyFind(const char* name);
// Index of the first binding whose key1 or key2 is the code; -1 when absent
// and for 0, which means none.
int keyFindByCode(int code);
// The binding code of an event (table above); secondOutput may be null.
int keyCodeForEvent(int keyValue, int keyData, int* secondOutput);
// Bits 16 to 23 of the key data.
int keyScanCode(int keyData);
// Appends a binding; a null or empty name is refused.
void keyAdd(const char* name, int key1, int key2);

int keyGetCount();
// The binding at index, null outside the table.
sKeyBinding* keyGetBinding(int index);
