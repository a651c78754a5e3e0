#pragma once
// Lua values as the game's code sees them, and the game's callbacks that
// Lua can call.
//
// A value object (CLuaValueImpl) is one of nil, number, string, function
// (a game callback) or table. CLuaValue owns at most one value object;
// handles and lists of them are moved, never copied. A table owns its keys
// and values and looks keys up by value: numbers by number, strings by
// text, functions by the callback they call, tables by identity.
//
// Lua booleans reach the game as the numbers 1 (true) and 0 (false).
// Values Lua cannot hand over (Lua functions, userdata, threads) show the
// box "Type <name> can't be returned to C" and arrive as nil; so does a
// table met again inside itself, or nested deeper than kMaxTableDepth.

#include <cstddef>
#include <list>
#include <map>
#include <string>

#include "framework/delegate.h"

struct lua_State;
class CScriptRuner;
class CLuaValueList;

// A game callback for Lua. Bound members take (args, results) or
// (args, results, runner); a member fills results with the values Lua
// receives. Bind members of IDelegateCalled objects: when such an object
// dies, every copy of the callback (those handed to Lua too) forgets it,
// and Lua calling it then gets no results.
class CallBackFunc : public Delegate<const CLuaValueList*, CLuaValueList*, CScriptRuner*> {
public:
    CallBackFunc() = default;
    template <class C, class CF>
    CallBackFunc(C* object, void (CF::*member)(const CLuaValueList*, CLuaValueList*)) {
        AddFunc(object, member);
    }
    template <class C, class CF>
    CallBackFunc(C* object, void (CF::*member)(const CLuaValueList*, CLuaValueList*, CScriptRuner*)) {
        AddFunc(object, member);
    }
    CallBackFunc(const CallBackFunc&) = default;
};

// Kinds, as CLuaValue::GetType reports them.
enum { kLuaNil = 0, kLuaNumber = 1, kLuaString = 2, kLuaFunction = 3, kLuaTable = 4 };

constexpr int kMaxTableDepth = 200;

class CLuaValueImpl {
public:
    CLuaValueImpl() = default;
    CLuaValueImpl(const CLuaValueImpl&) = delete;
    CLuaValueImpl& operator=(const CLuaValueImpl&) = delete;
    virtual ~CLuaValueImpl() = default;

    // Pushes exactly one value on the runner's stack.
    virtual void Push(CScriptRuner* runner) const = 0;
    // Reads the value on top of the stack into this object and pops it.
    virtual void Pop(lua_State* state) = 0;
    virtual std::string ToString() const = 0;
    virtual bool Equals(const CLuaValueImpl* other) const = 0;

    virtual int Kind() const = 0;
    // A new object with the same value (a table copies its entries).
    virtual CLuaValueImpl* Clone() const = 0;
};

class CLuaNil : public CLuaValueImpl {
public:
    void Push(CScriptRuner* runner) const override;
    void Pop(lua_State* state) override;
    std::string ToString() const override { return "nil"; }
    bool Equals(const CLuaValueImpl* other) const override;
    int Kind() const override { return kLuaNil; }
    CLuaValueImpl* Clone() const override { return new CLuaNil; }
};

class CLuaNumber : public CLuaValueImpl {
public:
    explicit CLuaNumber(double number = 0) : m_number(number) {}
    void Push(CScriptRuner* runner) const override;
    void Pop(lua_State* state) override;
    // Six significant digits, whatever the locale.
    std::string ToString() const override;
    bool Equals(const CLuaValueImpl* other) const override;
    int Kind() const override { return kLuaNumber; }
    CLuaValueImpl* Clone() const override { return new CLuaNumber(m_number); }

    double m_number;
};

class CLuaString : public CLuaValueImpl {
public:
    explicit CLuaString(std::string text = std::string()) : m_text(std::move(text)) {}
    void Push(CScriptRuner* runner) const override;
    void Pop(lua_State* state) override;
    std::string ToString() const override { return m_text; }
    bool Equals(const CLuaValueImpl* other) const override;
    int Kind() const override { return kLuaString; }
    CLuaValueImpl* Clone() const override { return new CLuaString(m_text); }

    std::string m_text;    // may hold zero bytes
};

// A game callback; the callback is not owned and must outlive every push.
// Each push hands Lua a function of its own that calls a copy kept by the
// runner until the runner dies.
class CLuaFuction : public CLuaValueImpl {
public:
    explicit CLuaFuction(CallBackFunc* func = nullptr) : m_func(func) {}
    void Push(CScriptRuner* runner) const override;
    void Pop(lua_State* state) override;
    std::string ToString() const override { return "function"; }
    bool Equals(const CLuaValueImpl* other) const override;
    int Kind() const override { return kLuaFunction; }
    CLuaValueImpl* Clone() const override { return new CLuaFuction(m_func); }

    CallBackFunc* m_func;
};

struct LuaTableTrail;

class CLuaTable : public CLuaValueImpl {
public:
    // Key order: nil, numbers ascending, strings by bytes, functions, tables.
    struct KeyLess {
        bool operator()(const CLuaValueImpl* a, const CLuaValueImpl* b) const;
    };
    using Pairs = std::map<const CLuaValueImpl*, CLuaValueImpl*, KeyLess>;

    CLuaTable() = default;
    ~CLuaTable() override;

    // Entries with a nil or NaN key cannot live in Lua and are left out.
    void Push(CScriptRuner* runner) const override;
    void Pop(lua_State* state) override;
    // "{ (k1, v1), (k2, v2) }" in key order; "{ }" when empty.
    std::string ToString() const override;
    // Only the same table.
    bool Equals(const CLuaValueImpl* other) const override { return other == this; }
    int Kind() const override { return kLuaTable; }
    CLuaValueImpl* Clone() const override;

    // The value stored under a key equal to key, or null.
    CLuaValueImpl* Find(const CLuaValueImpl* key) const;
    // Takes over both objects; a value stored under an equal key is
    // replaced (and freed, as is the surplus key).
    void Set(CLuaValueImpl* key, CLuaValueImpl* value);
    const Pairs& GetPairs() const { return m_pairs; }
    size_t Size() const { return m_pairs.size(); }

    // Pop with the tables being read around it, to find cycles.
    void PopEntries(lua_State* state, const LuaTableTrail* outer);

private:
    Pairs m_pairs;
};

// Reads and pops the value on top of the stack; a new object (nil for an
// empty stack, which pops nothing).
CLuaValueImpl* PopLuaValue(lua_State* state);

class CLuaValue {
public:
    CLuaValue();    // nil
    explicit CLuaValue(CLuaValueImpl* value) : m_impl(value) {}    // takes it over; null: empty
    CLuaValue(std::nullptr_t) : m_impl(nullptr) {}                  // empty
    CLuaValue(const std::string& text);
    CLuaValue(const char* text);    // null: empty text
    CLuaValue(CallBackFunc* func);
    CLuaValue(double number);
    CLuaValue(int number);
    CLuaValue(CLuaValue&& other) noexcept : m_impl(other.m_impl) { other.m_impl = nullptr; }
    CLuaValue& operator=(CLuaValue&& other) noexcept;
    CLuaValue(const CLuaValue&) = delete;
    CLuaValue& operator=(const CLuaValue&) = delete;
    ~CLuaValue() { delete m_impl; }

    // Pushes the held value; nothing for an empty handle.
    void Push(CScriptRuner* runner) const;

    double GetNumber() const;        // 0 unless a number
    std::string GetString() const;   // "" unless a string
    bool IsNil() const;              // only for a held nil
    int GetType() const;             // kLua*; an empty handle reads as nil
    std::string ToString() const;    // "nil" for an empty handle

    // A copy of the value stored under an equal key; empty when this is no
    // table or nothing matches.
    CLuaValue operator[](const CLuaValue& key) const;
    // Makes this a table first (a value that is none is replaced by an
    // empty table), then stores the pair.
    void SetField(CLuaValue key, CLuaValue value);

    const CLuaValueImpl* Get() const { return m_impl; }
    CLuaValueImpl* Release();
    CLuaValue Clone() const;

private:
    CLuaValueImpl* m_impl;
};

class CLuaValueList {
public:
    using Values = std::list<CLuaValue>;

    CLuaValueList() = default;
    CLuaValueList(CLuaValueList&&) = default;
    CLuaValueList& operator=(CLuaValueList&&) = default;
    CLuaValueList(const CLuaValueList&) = delete;
    CLuaValueList& operator=(const CLuaValueList&) = delete;

    void push_back(CLuaValue value) { m_values.push_back(std::move(value)); }
    void push_front(CLuaValue value) { m_values.push_front(std::move(value)); }
    size_t size() const { return m_values.size(); }
    bool empty() const { return m_values.empty(); }
    Values::const_iterator begin() const { return m_values.begin(); }
    Values::const_iterator end() const { return m_values.end(); }
    // The value at index; an empty handle past the end.
    const CLuaValue& at(size_t index) const;

    // Pops the whole stack into the list, first stack slot first.
    void PopAll(lua_State* state) { PopAbove(state, 0); }
    // The same for the slots above base only.
    void PopAbove(lua_State* state, int base);
    // Pushes every value in list order, nil for an empty handle.
    void PushAll(CScriptRuner* runner) const;

private:
    Values m_values;
};
