/*
 * Loads a Lua script and runs it, then lets C++ call its functions and read or write its
 * variables, while Lua calls back through CallLuaCallback and LuaPrint. Calls and variable access
 * run under lua_pcall, and CheckError turns a failed status into console text and m_lastError.
 * Values reach Lua through RunPushProtected, which points the runner's push state at the right
 * thread meanwhile. Variables are reached by compiling a tiny chunk, chosen by m_mode and m_name
 * and fed to lua_load by ReadChunk. Failures inside callbacks are copied to a plain buffer first
 * and raised as Lua errors last.
 */
#include "script/script_runner.h"

#include <lua.hpp>

#include <cstdio>
#include <exception>
#include <memory>
#include <new>

#include "engine/core/message_box.h"
#include "framework/utils.h"

namespace {

// SetVariable parks a value in this global so that a chunk of source text can assign it. It keeps
// the last value until the next SetVariable.
const char kTempStore[] = "__TempVariableStore__";

void ConsoleWrite(const std::string& text) {
    OpenDebugConsole();
    // The explicit length also writes text that contains zero bytes.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// The script file's text, handed to lua_load in one piece.
struct ScriptChunk {
    const std::string* text;
    bool given;
};

// lua_load calls this until it gets null: the first call returns the whole text, the second ends
// the input. The string must outlive the load.
const char* ReadScriptChunk(lua_State*, void* data, size_t* size) {
    ScriptChunk* chunk = static_cast<ScriptChunk*>(data);
    if (chunk->given) {
        *size = 0;
        return nullptr;
    }
    chunk->given = true;
    *size = chunk->text->size();
    return chunk->text->data();
}

// Looking up a global can run a metamethod and raise an error, so GetGlobal runs this under
// lua_pcall. The name comes as a light pointer, which needs no allocation.
int GetGlobalUnprotected(lua_State* state) {
    lua_getglobal(state, static_cast<const char*>(lua_touserdata(state, 1)));
    return 1;
}

// Pushing may raise a Lua error: no memory, or a failing finalizer run by
// a collector step. So the game's values are pushed inside a protected
// call, whose frames hold nothing with a destructor.
int PushListUnprotected(lua_State* state) {
    CScriptRuner* runner = static_cast<CScriptRuner*>(lua_touserdata(state, 1));
    const CLuaValueList* list = static_cast<const CLuaValueList*>(lua_touserdata(state, 2));
    // Both pointers have been read, so the slots can be cleared; the values then start at slot 1.
    lua_settop(state, 0);
    if (!lua_checkstack(state, int(list->size()))) return luaL_error(state, "too many values");
    // PushAll writes to the runner's push state, which RunPushProtected has set to this same
    // state.
    list->PushAll(runner);
    return int(list->size());
}

int SetTempStoreUnprotected(lua_State* state) {
    CScriptRuner* runner = static_cast<CScriptRuner*>(lua_touserdata(state, 1));
    const CLuaValue* value = static_cast<const CLuaValue*>(lua_touserdata(state, 2));
    lua_settop(state, 0);
    // An empty handle pushes nothing, yet lua_setglobal needs a value to pop, so nil stands in.
    if (value->Get()) value->Push(runner);
    else lua_pushnil(state);
    lua_setglobal(state, kTempStore);
    return 0;
}

// Runs function with runner and data as light user data, pushing on state;
// a status, the error on top when it failed. Light values and functions
// without upvalues are pushed without a collector step.
int RunPushProtected(lua_State* state, lua_CFunction function, CScriptRuner* runner, const void* data,
                     int results) {
    // Three free slots are needed here: the function and its two arguments.
    lua_pushcclosure(state, function, 0);
    lua_pushlightuserdata(state, runner);
    lua_pushlightuserdata(state, const_cast<void*>(data));
    // The former push state is saved because these calls can nest, for example when a callback
    // made from a coroutine calls into the runner again.
    lua_State* saved = runner->SetPushState(state);
    const int status = lua_pcall(state, 2, results, 0);
    // lua_pcall returns a status instead of jumping past this frame, so the push state is restored
    // after a failure too.
    runner->SetPushState(saved);
    return status;
}

// Why a call from Lua failed, kept in a plain buffer: Lua raises the error
// only after every C++ object of the call is gone.
struct Failure {
    // Longer messages are cut to 511 characters and the closing zero.
    char text[512];
};

// Describes the exception being handled.
void Describe(Failure* failure) {
    try {
        // Rethrowing lets one function sort out the exception types. It works only while a catch
        // block is active; elsewhere it would end the program.
        throw;
    } catch (const std::exception& e) {
        std::snprintf(failure->text, sizeof failure->text, "callback failed: %s", e.what());
    } catch (...) {
        std::snprintf(failure->text, sizeof failure->text, "callback failed: unknown exception");
    }
}

// The work of CallLuaCallback: the result count, or -1 and the reason.
int RunCallback(lua_State* state, Failure* failure) {
    try {
        CLuaValueList args;
        // This empties the stack but not the upvalues, which live in the closure and can still be
        // read below.
        args.PopAll(state);
        CallBackFunc* func = static_cast<CallBackFunc*>(lua_touserdata(state, lua_upvalueindex(1)));
        CScriptRuner* runner = static_cast<CScriptRuner*>(lua_touserdata(state, lua_upvalueindex(2)));
        CLuaValueList results;
        (*func)(&args, &results, runner);
        lua_settop(state, 0);    // whatever the callback left on this thread
        // The three extra slots are for the function and the two pointers that RunPushProtected
        // pushes.
        if (!lua_checkstack(state, int(results.size()) + 3)) {
            std::snprintf(failure->text, sizeof failure->text, "callback failed: too many results");
            return -1;
        }
        // The results go to the thread that called, maybe a coroutine.
        if (RunPushProtected(state, PushListUnprotected, runner, &results, LUA_MULTRET) != LUA_OK) {
            // An error object can be any Lua value; only a string is used as the message.
            const char* message = lua_type(state, -1) == LUA_TSTRING ? lua_tostring(state, -1) : "unknown error";
            std::snprintf(failure->text, sizeof failure->text, "%s", message);
            return -1;
        }
        // The results are now the topmost slots, where Lua takes this many as return values.
        return int(results.size());
    } catch (...) {
        Describe(failure);
    }
    return -1;
}

// Arguments are popped from last to first and put in front of the line: for print("a", 1) it grows
// from "1", tab to "a", tab, "1", tab. Booleans print as 1 or 0, since they are read as numbers.
int PrintArguments(lua_State* state, Failure* failure) {
    try {
        std::string line;
        while (lua_gettop(state) > 0) {
            std::unique_ptr<CLuaValueImpl> value(PopLuaValue(state));
            line = value->ToString() + "\t" + line;
        }
        ConsoleWrite(line + "\n");
        return 0;
    } catch (...) {
        Describe(failure);
    }
    return -1;
}

// lua_pushstring copies the text into Lua, so the buffer may vanish when lua_error jumps out.
// lua_error does not return.
int RaiseFailure(lua_State* state, const Failure& failure) {
    lua_settop(state, 0);
    lua_pushstring(state, failure.text);
    return lua_error(state);
}

}  // namespace

// Nothing with a destructor lives in these frames when lua_error jumps out.
int CallLuaCallback(lua_State* state) {
    Failure failure;
    const int results = RunCallback(state, &failure);
    // A count of 0 is a normal call without results; only a negative one raises the error.
    return results < 0 ? RaiseFailure(state, failure) : results;
}

int LuaPrint(lua_State* state) {
    Failure failure;
    return PrintArguments(state, &failure) < 0 ? RaiseFailure(state, failure) : 0;
}

const char* ReadChunk(lua_State*, void* data, size_t* size) {
    CScriptRuner* runner = static_cast<CScriptRuner*>(data);
    // The text is kept in a member because Lua reads it after this function has returned. On the
    // second call GetChunk gives an empty string, which ends the input.
    runner->m_chunk = runner->GetChunk();
    *size = runner->m_chunk.size();
    return runner->m_chunk.empty() ? nullptr : runner->m_chunk.data();
}

// A script that fails to load or run does not throw: the object stays usable and m_lastError holds
// the reason. Only a missing Lua state throws.
CScriptRuner::CScriptRuner(const std::string& path) : m_state(luaL_newstate()), m_pushState(m_state) {
    if (!m_state) throw std::bad_alloc();
    luaL_openlibs(m_state);
    // This must follow luaL_openlibs, which would otherwise put the standard print back.
    lua_pushcclosure(m_state, LuaPrint, 0);
    lua_setglobal(m_state, "print");

    const std::string text = LoadTextFile(path);
    // An empty text counts as a failed load and nothing is run.
    if (text.empty()) {
        Fail("Can't load script " + path);
    } else {
        ScriptChunk chunk{&text, false};
        // Text only: Lua does not check compiled chunks.
        if (CheckError(lua_load(m_state, ReadScriptChunk, &chunk, path.c_str(), "t")))
            CheckError(lua_pcall(m_state, 0, LUA_MULTRET, 0));
    }
    // Values returned by the script are dropped, so that Call starts with an empty stack.
    lua_settop(m_state, 0);
}

CScriptRuner::~CScriptRuner() {
    // Finalizers run by lua_close may still call callbacks.
    lua_close(m_state);
    for (CallBackFunc* callback : m_callbacks) delete callback;
}

// The runner takes over the callback and frees it in its destructor, after the Lua state is
// closed.
void CScriptRuner::AddCallback(CallBackFunc* callback) {
    if (callback) m_callbacks.push_back(callback);
}

void CScriptRuner::Fail(const std::string& line) {
    ConsoleWrite(line + "\n");
    m_lastError = line;
}

// On success the stack is untouched; on failure the error object is popped. The status must come
// from m_state, since the message is read there.
bool CScriptRuner::CheckError(int status) {
    if (status == LUA_OK) return true;
    const char* message = lua_tostring(m_state, -1);
    // lua_tostring gives null for objects such as tables, so error({}) is reported as "Run time
    // error: (error object is a table value)". The text is copied before the pop below.
    std::string text = message ? message
                               : std::string("(error object is a ") + luaL_typename(m_state, -1) + " value)";
    lua_pop(m_state, 1);
    switch (status) {
        case LUA_ERRSYNTAX: Fail("Syntax error: " + text); break;
        case LUA_ERRRUN: Fail("Run time error: " + text); break;
        case LUA_ERRMEM: Fail("Memory alloc error: " + text); break;
        default: Fail("Error: " + text); break;
    }
    return false;
}

// On success the value is left on top of the stack, nil if there is no such global; on failure
// nothing is left.
bool CScriptRuner::GetGlobal(const char* name) {
    lua_pushcclosure(m_state, GetGlobalUnprotected, 0);
    lua_pushlightuserdata(m_state, const_cast<char*>(name));
    return CheckError(lua_pcall(m_state, 1, 1, 0));
}

// An empty list can mean a failure or a function without results. m_lastError tells them apart, as
// it is empty after success.
CLuaValueList CScriptRuner::Call(const std::string& name, CLuaValueList args) {
    const int base = lua_gettop(m_state);
    if (base != 0) sysMessageBox("Stack not empty!", "Error", 0);
    if (!lua_checkstack(m_state, int(args.size()) + 3)) {
        Fail("Error: too many arguments for " + name);
        return CLuaValueList();
    }
    if (!GetGlobal(name.c_str())) return CLuaValueList();
    // A table with a __call metamethod is refused too.
    if (lua_type(m_state, -1) != LUA_TFUNCTION) {
        lua_settop(m_state, base);
        Fail("Can't find function " + name);
        return CLuaValueList();
    }
    // The arguments land right above the function, as lua_pcall expects. If pushing them fails,
    // the function is not called.
    if (!CheckError(RunPushProtected(m_state, PushListUnprotected, this, &args, LUA_MULTRET)) ||
        !CheckError(lua_pcall(m_state, int(args.size()), LUA_MULTRET, 0))) {
        lua_settop(m_state, base);
        return CLuaValueList();
    }
    CLuaValueList results;
    // Only slots above base are read, so values that were there before the call stay.
    results.PopAbove(m_state, base);
    if (lua_gettop(m_state) != base) sysMessageBox("Stack not empty#2", "Error", 0);
    m_lastError.clear();
    return results;
}

std::string CScriptRuner::GetChunk() {
    std::string text;
    if (m_mode == 1) text = m_name + " = " + kTempStore;
    else if (m_mode == 2) text = "return " + m_name;
    // Clearing the mode makes the next call return an empty text, without which ReadChunk would
    // feed the same chunk forever.
    m_mode = 0;
    return text;
}

bool CScriptRuner::RunChunk(int results) {
    const bool compiled = CheckError(lua_load(m_state, ReadChunk, this, "=(load)", "t"));
    // A syntax error can stop the load before the reader is called again, so the state is reset
    // here in any case.
    m_mode = 0;
    m_chunk.clear();
    return compiled && CheckError(lua_pcall(m_state, 0, results, 0));
}

// An undefined global is no failure and reads as nil. Failure comes from an error while
// evaluating, such as reading a.b when a is nil.
CLuaValue CScriptRuner::GetVariable(const std::string& name) {
    const int base = lua_gettop(m_state);
    m_mode = 2;
    m_name = name;
    if (RunChunk(1)) {
        CLuaValue value(PopLuaValue(m_state));
        lua_settop(m_state, base);
        m_lastError.clear();
        return value;
    }
    // Fail overwrites m_lastError with its general line, so the precise reason is saved first and
    // put back afterwards.
    const std::string reason = m_lastError;
    Fail("Can't find variable " + name);
    m_lastError = reason;
    lua_settop(m_state, base);
    return CLuaValue();
}

// Works in two steps, as a table or callback can't be written as source text: the value goes to
// the temporary global, then a chunk assigns it to the name.
bool CScriptRuner::SetVariable(const std::string& name, CLuaValue value) {
    const int base = lua_gettop(m_state);
    bool done = false;
    // If this step fails, no chunk is run and the named variable keeps its value.
    if (CheckError(RunPushProtected(m_state, SetTempStoreUnprotected, this, &value, 0))) {
        m_mode = 1;
        m_name = name;
        done = RunChunk(0);
    }
    if (done) {
        if (lua_gettop(m_state) != base) sysMessageBox("Stack not empty#1", "Error", 0);
        m_lastError.clear();
    } else {
        const std::string reason = m_lastError;
        Fail("Can't find variable " + name);
        m_lastError = reason;
    }
    // Both outcomes end with the stack at the height it had on entry.
    lua_settop(m_state, base);
    return done;
}
