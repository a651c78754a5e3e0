/*
 * Converts values between a Lua stack and C++ value objects, and keeps them in tables and lists
 * that own them. Reading goes through PopValue, which picks a class by the Lua type and recurses
 * through CLuaTable::PopEntries for tables, while a chain of LuaTableTrail records in the C++
 * frames stops cycles and excess depth. Writing runs the other way: Push puts a value on the state
 * that the runner's GetPushState returns, so that state must be set beforehand. CLuaValue and
 * CLuaValueList wrap the objects for callers and hand ownership on by moving raw pointers.
 */
#include "script/lua_value.h"

#include <lua.hpp>

#include <cmath>
#include <functional>
#include <locale>
#include <memory>
#include <sstream>

#include "engine/core/message_box.h"
#include "script/script_runner.h"

// The tables being read, innermost first, by their stack slots.
struct LuaTableTrail {
    int index;
    const LuaTableTrail* outer;
    // The outermost table has depth 1, and a nested one has its outer table's depth plus 1.
    int depth;
};

namespace {

// True when the table on top of the stack is one being read already.
bool InTrail(lua_State* state, const LuaTableTrail* trail) {
    // The raw comparison tests identity and runs no __eq metamethod, so two distinct tables with
    // equal contents are not taken for a cycle.
    for (; trail; trail = trail->outer)
        if (lua_rawequal(state, -1, trail->index)) return true;
    return false;
}

// Each case but LUA_TNONE leaves the stack exactly one slot shorter, which PopEntries and PopAbove
// rely on. The caller owns the returned object.
CLuaValueImpl* PopValue(lua_State* state, const LuaTableTrail* trail) {
    switch (lua_type(state, -1)) {
        case LUA_TNONE: return new CLuaNil;
        case LUA_TBOOLEAN: {
            const bool on = lua_toboolean(state, -1) != 0;
            lua_pop(state, 1);
            return new CLuaNumber(on ? 1 : 0);
        }
        case LUA_TNIL: {
            CLuaValueImpl* value = new CLuaNil;
            value->Pop(state);
            return value;
        }
        case LUA_TNUMBER: {
            CLuaValueImpl* value = new CLuaNumber;
            value->Pop(state);
            return value;
        }
        case LUA_TSTRING: {
            CLuaValueImpl* value = new CLuaString;
            value->Pop(state);
            return value;
        }
        case LUA_TTABLE: {
            // The depth tested is that of the enclosing table: inside a table at depth 199 another
            // is still read, inside one at depth 200 it becomes nil.
            if (InTrail(state, trail) || (trail && trail->depth >= kMaxTableDepth)) {
                lua_pop(state, 1);
                return new CLuaNil;
            }
            CLuaTable* table = new CLuaTable;
            table->PopEntries(state, trail);
            return table;
        }
        default: {
            // The message is built while the value is still on the stack, because its type is
            // asked for there.
            const std::string text =
                std::string("Type ") + lua_typename(state, lua_type(state, -1)) + " can't be returned to C";
            lua_pop(state, 1);
            sysMessageBox(text.c_str(), "Error", 0);
            return new CLuaNil;
        }
    }
}

// A null pointer counts as nil here, so callers can compare kinds without a null check of their
// own.
int KindOf(const CLuaValueImpl* value) { return value ? value->Kind() : kLuaNil; }

}  // namespace

CLuaValueImpl* PopLuaValue(lua_State* state) { return PopValue(state, nullptr); }

// --- Value kinds ---------------------------------------------------------

void CLuaNil::Push(CScriptRuner* runner) const { lua_pushnil(runner->GetPushState()); }
void CLuaNil::Pop(lua_State* state) { lua_pop(state, 1); }
// Null is not equal to a nil object, although KindOf reports the same kind for both.
bool CLuaNil::Equals(const CLuaValueImpl* other) const { return other && other->Kind() == kLuaNil; }

void CLuaNumber::Push(CScriptRuner* runner) const { lua_pushnumber(runner->GetPushState(), m_number); }

void CLuaNumber::Pop(lua_State* state) {
    int isNumber = 0;
    // A string that Lua can convert to a number is accepted too; anything else gives 0. Whole
    // numbers beyond 2^53 may be rounded, since the value is held as a double.
    const double number = lua_tonumberx(state, -1, &isNumber);
    m_number = isNumber ? number : 0;
    lua_pop(state, 1);
}

std::string CLuaNumber::ToString() const {
    std::ostringstream out;
    // Without the classic locale a global one could bring a decimal comma or digit grouping. The
    // stream's default precision turns 1234567 into 1.23457e+06.
    out.imbue(std::locale::classic());
    out << m_number;
    return out.str();
}

bool CLuaNumber::Equals(const CLuaValueImpl* other) const {
    // NaN is not equal to itself here, unlike in KeyLess, where two NaN keys match.
    return KindOf(other) == kLuaNumber && static_cast<const CLuaNumber*>(other)->m_number == m_number;
}

void CLuaString::Push(CScriptRuner* runner) const {
    lua_pushlstring(runner->GetPushState(), m_text.data(), m_text.size());
}

void CLuaString::Pop(lua_State* state) {
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    // The text is copied before the pop, because Lua may free the string once it has left the
    // stack. The explicit length keeps embedded zero bytes.
    m_text.assign(text ? text : "", text ? length : 0);
    lua_pop(state, 1);
}

bool CLuaString::Equals(const CLuaValueImpl* other) const {
    return KindOf(other) == kLuaString && static_cast<const CLuaString*>(other)->m_text == m_text;
}

void CLuaFuction::Push(CScriptRuner* runner) const {
    lua_State* state = runner->GetPushState();
    if (!m_func) {
        lua_pushnil(state);
        return;
    }
    // Lua may call the function long after this value is gone: the runner
    // keeps the copy it calls.
    CallBackFunc* copy = new CallBackFunc(*m_func);
    // The runner owns the copy before the closure is created, so a Lua error raised by
    // lua_pushcclosure does not leak it.
    runner->AddCallback(copy);
    lua_pushlightuserdata(state, copy);
    // The order of the two pushes fixes the upvalue numbers that the callback entry reads: 1 is
    // the callback, 2 the runner.
    lua_pushlightuserdata(state, runner);
    lua_pushcclosure(state, CallLuaCallback, 2);
}

// The Lua value is just dropped and m_func stays as it was.
void CLuaFuction::Pop(lua_State* state) { lua_pop(state, 1); }

bool CLuaFuction::Equals(const CLuaValueImpl* other) const {
    // Callbacks are compared by address, so two separate objects bound to the same member are
    // different.
    return KindOf(other) == kLuaFunction && static_cast<const CLuaFuction*>(other)->m_func == m_func;
}

// --- Tables --------------------------------------------------------------

bool CLuaTable::KeyLess::operator()(const CLuaValueImpl* a, const CLuaValueImpl* b) const {
    // Different kinds are ordered by their enum numbers. Changing those numbers changes the
    // iteration order of tables and the output of ToString.
    const int ka = KindOf(a), kb = KindOf(b);
    if (ka != kb) return ka < kb;
    switch (ka) {
        // With NaN and 5 the result is true, with 5 and NaN false, and with two NaNs false both
        // ways, so a table holds at most one NaN key.
        case kLuaNumber: {
            const double x = static_cast<const CLuaNumber*>(a)->m_number;
            const double y = static_cast<const CLuaNumber*>(b)->m_number;
            // NaN sorts first so that the order stays strict.
            if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && !std::isnan(y);
            return x < y;
        }
        case kLuaString: return static_cast<const CLuaString*>(a)->m_text < static_cast<const CLuaString*>(b)->m_text;
        case kLuaFunction:
            // std::less gives a total order even for pointers to unrelated objects, which the
            // built-in operator does not promise.
            return std::less<const CallBackFunc*>()(static_cast<const CLuaFuction*>(a)->m_func,
                                                    static_cast<const CLuaFuction*>(b)->m_func);
        // Table keys go by address, so a clone of a table used as a key does not find the entry.
        case kLuaTable: return std::less<const CLuaValueImpl*>()(a, b);
        default: return false;
    }
}

CLuaTable::~CLuaTable() {
    for (auto& pair : m_pairs) {
        // The map still holds the freed key pointers until it is destroyed itself. That does not
        // compare keys, so nothing reads them again.
        delete pair.first;
        delete pair.second;
    }
}

void CLuaTable::Push(CScriptRuner* runner) const {
    lua_State* state = runner->GetPushState();
    // The size is only a hint for preallocation; skipped keys may make it larger than needed.
    lua_createtable(state, 0, int(m_pairs.size()));
    for (const auto& pair : m_pairs) {
        const int kind = pair.first->Kind();
        // Lua raises an error when a nil or NaN key is stored, so both are passed over before
        // anything is pushed.
        if (kind == kLuaNil) continue;
        if (kind == kLuaNumber && std::isnan(static_cast<const CLuaNumber*>(pair.first)->m_number)) continue;
        // Three slots cover the peak: a key, plus the two upvalues of a function pushed as its
        // value. On break the partly filled table stays on the stack, so one value is still
        // pushed.
        if (!lua_checkstack(state, 3)) break;    // nested beyond what Lua's stack holds
        pair.first->Push(runner);
        pair.second->Push(runner);
        // This pops key and value, leaving the table on top again. A nil value creates no entry in
        // Lua.
        lua_settable(state, -3);
    }
}

void CLuaTable::Pop(lua_State* state) { PopEntries(state, nullptr); }

void CLuaTable::PopEntries(lua_State* state, const LuaTableTrail* outer) {
    // An absolute slot is needed, since the table's distance from the top changes during the loop
    // and nested reads compare against it.
    const int table = lua_gettop(state);
    const LuaTableTrail trail{table, outer, outer ? outer->depth + 1 : 1};
    // The four slots hold the key, the value and a copy of each. If the stack can't grow, the
    // table reads as empty but is still popped below.
    if (lua_checkstack(state, 4)) {
        lua_pushnil(state);
        while (lua_next(state, table)) {
            // Read copies, so that the key lua_next needs stays as it is.
            lua_pushvalue(state, -2);
            // Index -2 means the value this time: the stack was key, value, and the key copy has
            // just been added on top.
            lua_pushvalue(state, -2);
            // The value copy lies on top, so it must be read before the key.
            CLuaValueImpl* value = PopValue(state, &trail);
            CLuaValueImpl* key = PopValue(state, &trail);
            // Distinct Lua keys can meet here: true and 1 both become the number 1, and the pair
            // visited later wins.
            Set(key, value);
            // Only the original value goes; lua_next takes the key left on top to find the next
            // pair.
            lua_pop(state, 1);
        }
    }
    lua_pop(state, 1);
}

std::string CLuaTable::ToString() const {
    std::string text = "{";
    bool first = true;
    for (const auto& pair : m_pairs) {
        if (!first) text += ",";
        first = false;
        text += " (" + pair.first->ToString() + ", " + pair.second->ToString() + ")";
    }
    return text + " }";
}

CLuaValueImpl* CLuaTable::Clone() const {
    // The smart pointer frees the entries copied so far if a later clone throws.
    std::unique_ptr<CLuaTable> copy(new CLuaTable);
    for (const auto& pair : m_pairs) copy->Set(pair.first->Clone(), pair.second->Clone());
    return copy.release();
}

// The result still belongs to the table and is freed when its entry is replaced or the table dies.
CLuaValueImpl* CLuaTable::Find(const CLuaValueImpl* key) const {
    if (!key) return nullptr;
    const auto it = m_pairs.find(key);
    return it == m_pairs.end() ? nullptr : it->second;
}

void CLuaTable::Set(CLuaValueImpl* key, CLuaValueImpl* value) {
    if (!key) {
        delete value;
        return;
    }
    // Stored values are never null, so Push, ToString and Clone use them without a check.
    if (!value) value = new CLuaNil;
    const auto it = m_pairs.find(key);
    if (it == m_pairs.end()) {
        m_pairs.emplace(key, value);
        return;
    }
    // Storing the same object again must not free it.
    if (it->second != value) delete it->second;
    it->second = value;
    // The key already in the map stays, because the map's order depends on it; the new equal one
    // is surplus.
    if (it->first != key) delete key;
}

// --- Handles -------------------------------------------------------------

CLuaValue::CLuaValue() : m_impl(new CLuaNil) {}
CLuaValue::CLuaValue(const std::string& text) : m_impl(new CLuaString(text)) {}
CLuaValue::CLuaValue(const char* text) : m_impl(new CLuaString(text ? text : "")) {}
CLuaValue::CLuaValue(CallBackFunc* func) : m_impl(new CLuaFuction(func)) {}
CLuaValue::CLuaValue(double number) : m_impl(new CLuaNumber(number)) {}
CLuaValue::CLuaValue(int number) : m_impl(new CLuaNumber(number)) {}

CLuaValue& CLuaValue::operator=(CLuaValue&& other) noexcept {
    // Without this test a move onto itself would free the value and leave the handle empty.
    if (this != &other) {
        delete m_impl;
        m_impl = other.m_impl;
        other.m_impl = nullptr;
    }
    return *this;
}

void CLuaValue::Push(CScriptRuner* runner) const {
    // A caller that needs a slot for an empty handle has to push nil itself, as PushAll does.
    if (m_impl) m_impl->Push(runner);
}

double CLuaValue::GetNumber() const {
    // Nothing is converted: a held string "12" gives 0.
    return GetType() == kLuaNumber ? static_cast<const CLuaNumber*>(m_impl)->m_number : 0;
}

std::string CLuaValue::GetString() const {
    return GetType() == kLuaString ? static_cast<const CLuaString*>(m_impl)->m_text : std::string();
}

// An empty handle gives false here, although GetType reports it as kLuaNil.
bool CLuaValue::IsNil() const { return m_impl && m_impl->Kind() == kLuaNil; }
int CLuaValue::GetType() const { return KindOf(m_impl); }
std::string CLuaValue::ToString() const { return m_impl ? m_impl->ToString() : "nil"; }

CLuaValue CLuaValue::operator[](const CLuaValue& key) const {
    if (GetType() != kLuaTable) return CLuaValue(nullptr);
    const CLuaValueImpl* found = static_cast<const CLuaTable*>(m_impl)->Find(key.m_impl);
    // Changes to the returned copy don't reach this table. To alter a nested table, change the
    // copy and store it again with SetField.
    return CLuaValue(found ? found->Clone() : nullptr);
}

void CLuaValue::SetField(CLuaValue key, CLuaValue value) {
    if (GetType() != kLuaTable) {
        delete m_impl;
        m_impl = new CLuaTable;
    }
    CLuaValueImpl* k = key.Release();
    // Set drops a pair whose key is null, so an empty key handle is turned into a nil key to keep
    // the value.
    if (!k) k = new CLuaNil;
    static_cast<CLuaTable*>(m_impl)->Set(k, value.Release());
}

// The caller must delete the object or give it to a new owner; the handle is empty afterwards.
CLuaValueImpl* CLuaValue::Release() {
    CLuaValueImpl* impl = m_impl;
    m_impl = nullptr;
    return impl;
}

CLuaValue CLuaValue::Clone() const { return CLuaValue(m_impl ? m_impl->Clone() : nullptr); }

// --- Lists ---------------------------------------------------------------

const CLuaValue& CLuaValueList::at(size_t index) const {
    static const CLuaValue none(nullptr);
    if (index >= m_values.size()) return none;
    auto it = m_values.begin();
    std::advance(it, long(index));
    return *it;
}

// The top is popped first, so each value goes to the front: slots a, b, c are read as c, b, a and
// end up listed as a, b, c.
void CLuaValueList::PopAbove(lua_State* state, int base) {
    while (lua_gettop(state) > base) m_values.push_front(CLuaValue(PopLuaValue(state)));
}

void CLuaValueList::PushAll(CScriptRuner* runner) const {
    for (const CLuaValue& value : m_values) {
        // Each entry takes exactly one slot, so callers can use size() as the number of values
        // pushed.
        if (value.Get()) value.Push(runner);
        else lua_pushnil(runner->GetPushState());
    }
}
