/*
 * Keeps the last typed characters in a fixed buffer and the action bindings in a vector, both
 * global to this file. Typed characters enter through keyTypedChar, and keyWasTyped compares a
 * word with the buffer's tail. Input events become one numeric code in keyCodeForEvent, which both
 * binding and look-up go through, so the two agree. Searches are linear and the first match wins,
 * so the order of the vector matters. keyLoad and keySave move the table from and to an ini file.
 */
#include "engine/core/keys.h"
#include "engine/core/globals.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/file.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"

namespace {

constexpr int kHistoryLength = 31;

// The last 31 typed characters, newest last; the final NUL never changes.
char g_keyHistory[kHistoryLength + 1] = {};
char g_keyLastTypedWord[kHistoryLength + 1] = {};
std::vector<sKeyBinding> g_keyBindings;
// Swapping with an empty vector also releases the storage, which clear() would keep.
const bool g_keyBindingsRow =
    sysRegisterGlobal(kGlobalKeyBindings, "key bindings", [] { std::vector<sKeyBinding>().swap(g_keyBindings); });

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

// Codes made from events are at most 255, so they fit the 16-bit fields unchanged.
int16_t Code16(int code) { return int16_t(code); }

void CopyCut(char* buffer, int size, const char* text) {
    if (!buffer || size <= 0) return;
    // One byte of size is held back for the closing 0.
    const int length = strCutUtf8(text, std::min(int(std::strlen(text)), size - 1));
    std::memcpy(buffer, text, size_t(length));
    buffer[length] = 0;
}

}  // namespace

void keyTypedChar(int character) {
    // Moves 30 characters down one place and leaves index 31, the closing 0, alone.
    std::memmove(g_keyHistory, g_keyHistory + 1, kHistoryLength - 1);
    g_keyHistory[kHistoryLength - 1] = char(character & 0xFF);
}

int keyWasTyped(const char* word) {
    if (!word) return 0;
    const size_t length = std::strlen(word);
    if (length == 0 || length > size_t(kHistoryLength)) return 0;
    // A 3-letter word is compared with indexes 28 to 30. Slots not yet typed into hold 0, which no
    // letter of word equals.
    const char* tail = g_keyHistory + kHistoryLength - length;
    for (size_t i = 0; i < length; ++i)
        if (FoldAscii(tail[i]) != FoldAscii(word[i])) return 0;
    // Copies the closing 0 too; the length check above makes at most 32 bytes, the size of the
    // buffer.
    std::memcpy(g_keyLastTypedWord, word, length + 1);
    return 1;
}

const char* keyGetLastTypedWord() { return g_keyLastTypedWord; }

void keyLoad(const char* file) {
    // Cleared before the file is looked up, so a file that gives no ini leaves the table empty.
    g_keyBindings.clear();
    const gFileName name(file);
    const gIniFile* ini = iniGetFile(&name);
    if (!ini) return;
    // The names are copied first, so the loop below does not depend on pointers into the ini
    // entries.
    std::vector<std::string> sections;
    for (const auto& entry : ini->GetEntries())
        if (entry->IsSection()) sections.emplace_back(entry->GetText());
    for (const std::string& section : sections) {
        // An unnamed section cannot be saved back under its name, and a
        // repeated one would only read the first section of that name again.
        if (section.empty() || keyFind(section.c_str()) >= 0) continue;
        const int key1 = iniGetInt(&name, section.c_str(), "key1", 0);
        const int key2 = iniGetInt(&name, section.c_str(), "key2", 0);
        if (key1 != 0 || key2 != 0) keyAdd(section.c_str(), key1, key2);
    }
}

void keySave(const char* file) {
    // An empty table leaves the stored file as it is.
    if (g_keyBindings.empty()) return;
    const gFileName name(file);
    for (const sKeyBinding& binding : g_keyBindings) {
        iniSetInt(&name, binding.name.c_str(), "key1", binding.key1, false);
        iniSetInt(&name, binding.name.c_str(), "key2", binding.key2, false);
    }
    iniSave(&name);
}

// Binding code 57 to an action with key1 30 and key2 48 gives key1 57 and key2 30; 48 is dropped.
// A code the action already holds changes nothing.
int keyBind(const char* name, int keyValue, int keyData) {
    if (!name || !*name) return 0;
    const int code = keyCodeForEvent(keyValue, keyData, nullptr);
    if (code == 0) return 0;
    const int self = keyFind(name);
    const int holder = keyFindByCode(code);
    if (holder >= 0) {
        if (holder == self) return 0;
        // The other action stays in the table even with both codes 0, so the index in self remains
        // valid.
        sKeyBinding& other = g_keyBindings[size_t(holder)];
        if (other.key1 == code) other.key1 = 0;
        if (other.key2 == code) other.key2 = 0;
    }
    if (self >= 0) {
        sKeyBinding& binding = g_keyBindings[size_t(self)];
        binding.key2 = binding.key1;
        binding.key1 = Code16(code);
    } else {
        keyAdd(name, code, 0);
    }
    return 0;
}

int keyGetNames(const char* namesFile, const char* name, char* key1Text, int key1Size, char* key2Text,
                int key2Size) {
    const int index = keyFind(name);
    if (index < 0) return 1;
    const sKeyBinding& binding = g_keyBindings[size_t(index)];
    const int key2 = binding.key2;
    CopyCut(key1Text, key1Size, keyGetDisplayName(namesFile, binding.key1));
    // The second buffer is left untouched without a key2, so the caller must fill it beforehand if
    // it reads it regardless.
    if (key2 != 0) CopyCut(key2Text, key2Size, keyGetDisplayName(namesFile, key2));
    return 0;
}

const char* keyGetDisplayName(const char* namesFile, int code) {
    // The longest int takes 11 characters and the closing 0, so 16 bytes are enough.
    char key[16];
    strPrintf(key, sizeof key, "%d", code);
    const gFileName name(namesFile);
    return iniGetString(&name, "key", key, "");
}

sKeyBinding* keyFindByEvent(int keyValue, int keyData, int* secondOutput) {
    // An unbound event gives index -1, which keyGetBinding turns into null; secondOutput is filled
    // even then.
    return keyGetBinding(keyFindByCode(keyCodeForEvent(keyValue, keyData, secondOutput)));
}

int keyFind(const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < g_keyBindings.size(); ++i)
        if (strICmp(g_keyBindings[i].name.c_str(), name) == 0) return int(i);
    return -1;
}

int keyFindByCode(int code) {
    // Free slots hold 0, so searching for it would match an action that has only one code.
    if (code == 0) return -1;
    for (size_t i = 0; i < g_keyBindings.size(); ++i)
        if (g_keyBindings[i].key1 == code || g_keyBindings[i].key2 == code) return int(i);
    return -1;
}

int keyCodeForEvent(int keyValue, int keyData, int* secondOutput) {
    int code;
    int second;
    switch (keyValue) {
        case 1: code = 129; second = 15; break;
        case 2: code = 130; second = 15; break;
        case 4: code = 131; second = 15; break;
        case 10: code = 132; second = 15; break;
        case 11: code = 133; second = 15; break;
        case 14: code = 134; second = 15; break;
        case 15: code = 135; second = 15; break;
        case 59: code = 136; second = keyData & 0x7FFF; break;
        case 58: code = 137; second = keyData & 0x7FFF; break;
        case 60: code = 138; second = keyData & 0x7FFF; break;
        case 61: code = 139; second = keyData & 0x7FFF; break;
        default:
            code = keyValue == 19 ? 255 : keyScanCode(keyData);
            // The low 15 bits are capped at 3: 1 gives 13, and 5 gives 15.
            second = std::min(keyData & 0x7FFF, 3) + 12;
            break;
    }
    if (secondOutput) *secondOutput = second;
    return code;
}

// Key data 0x001E0001 gives 0x1E, which is 30. The mask drops the flag bits above bit 23.
int keyScanCode(int keyData) { return int((unsigned(keyData) >> 16) & 0xFF); }

// Does not look for duplicates: keyLoad and keyBind call keyFind first. Appending may move the
// vector's storage, which ends pointers got from keyGetBinding.
void keyAdd(const char* name, int key1, int key2) {
    if (!name || !*name) return;
    g_keyBindings.push_back(sKeyBinding{name, Code16(key1), Code16(key2)});
}

int keyGetCount() { return int(g_keyBindings.size()); }

sKeyBinding* keyGetBinding(int index) {
    if (index < 0 || size_t(index) >= g_keyBindings.size()) return nullptr;
    return &g_keyBindings[size_t(index)];
}
