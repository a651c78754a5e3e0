#pragma once
// Runs one Lua script file and trades values and callbacks with it.
//
// The script is read through the game's data files (packs, search paths,
// lower-cased path), compiled as text only and run once by the
// constructor. Every later call into Lua is protected: a Lua error, or an
// exception thrown by a game callback that Lua called, ends that call with
// a line on the debug console and a failure (GetLastError tells it apart
// from an empty result); it never unwinds through the game's code. Between
// calls the runner's Lua stack is as the caller left it (empty).
//
// Console lines: "Syntax error: %s", "Run time error: %s",
// "Memory alloc error: %s", "Error: %s", "Can't find function %s",
// "Can't find variable %s", "Can't load script %s". Lua's print writes its
// arguments there, each followed by a tab, as one line.
//
// Main thread only. A callback must not destroy the runner that calls it.

#include <list>
#include <string>

#include "script/lua_value.h"

struct lua_State;

class CScriptRuner {
public:
    explicit CScriptRuner(const std::string& path);
    ~CScriptRuner();
    CScriptRuner(const CScriptRuner&) = delete;
    CScriptRuner& operator=(const CScriptRuner&) = delete;

    // Calls the global function name with args; its results, first first.
    // An empty list when it failed (see GetLastError).
    CLuaValueList Call(const std::string& name, CLuaValueList args);
    // The value of the Lua expression name (a variable or a path such as
    // "a.b[2]"); nil when it cannot be evaluated.
    CLuaValue GetVariable(const std::string& name);
    // Assigns value to the variable or field path name; false when that
    // fails. The global "__TempVariableStore__" keeps the last value.
    bool SetVariable(const std::string& name, CLuaValue value);

    lua_State* GetState() const { return m_state; }
    // The runner owns callback from now on.
    void AddCallback(CallBackFunc* callback);

    // The first console line of the last constructor, Call, GetVariable or
    // SetVariable that failed, without its line break; "" after success.
    const std::string& GetLastError() const { return m_lastError; }

    // 0 passes; otherwise prints and pops the error on top of the stack.
    bool CheckError(int status);
    // The stack values are pushed on: the runner's own, or while a callback
    // hands its results back, the Lua thread that called it.
    lua_State* GetPushState() const { return m_pushState; }
    // Sets it and returns the one it replaced.
    lua_State* SetPushState(lua_State* state) {
        lua_State* previous = m_pushState;
        m_pushState = state;
        return previous;
    }

private:
    friend const char* ReadChunk(lua_State* state, void* data, size_t* size);

    // The text of the chunk for GetVariable (m_mode 2) or SetVariable
    // (m_mode 1), once: then "" (the end) and m_mode back to 0.
    std::string GetChunk();
    // Compiles GetChunk's text and runs it with results values left.
    bool RunChunk(int results);
    // The global name on top of the stack, protected against metamethods.
    bool GetGlobal(const char* name);
    void Fail(const std::string& line);

    int m_mode = 0;
    std::string m_name;
    lua_State* m_state;
    std::list<CallBackFunc*> m_callbacks;
    lua_State* m_pushState;
    std::string m_chunk;
    std::string m_lastError;
};

// The C function behind every game callback handed to Lua.
int CallLuaCallback(lua_State* state);
// Lua's print.
int LuaPrint(lua_State* state);
