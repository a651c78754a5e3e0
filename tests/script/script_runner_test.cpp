/*
 * Drives a Lua script from the game side and checks what crosses the border both ways: arguments,
 * results, variables, callbacks and errors. Load writes a script into the test's data folder and
 * builds the runner, after which Call, GetVariable and SetVariable act on that runner's Lua state.
 * Callbacks land in a Listener, whose log shows what Lua passed. Failures are read from the
 * captured console, GetLastError and the recorded message boxes. The recurring Top() check demands
 * an empty Lua stack, since a value left behind would be reported by the next call.
 */
#include "tests/script/script_fixture.h"

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Every call of a game callback lands here.
struct Listener : IDelegateCalled {
    std::vector<std::string> calls;
    CScriptRuner* seenRunner = nullptr;
    // Makes Sum throw after it has logged the call, to show how a C++ exception reaches Lua.
    bool fail = false;

    // Returns the sum of its number arguments and how many it got.
    void Sum(const CLuaValueList* args, CLuaValueList* results) {
        calls.push_back(Texts(*args));
        if (fail) throw std::runtime_error("boom");
        double sum = 0;
        // A text that is no number counts as 0: the arguments 1, 2, "x" give the sum 3 and the
        // count 3.
        for (const CLuaValue& v : *args) sum += v.GetNumber();
        results->push_back(CLuaValue(sum));
        results->push_back(CLuaValue(int(args->size())));
    }
    // Returns a hundred strings, so that handing them to Lua allocates often and gives the
    // collector many chances to step.
    void Word(const CLuaValueList*, CLuaValueList* results) {
        for (int i = 0; i < 100; ++i) results->push_back(CLuaValue("word" + std::to_string(i)));
    }
    // Calls back into the script while Lua waits for the answer.
    void Nested(const CLuaValueList* args, CLuaValueList* results, CScriptRuner* r) {
        seenRunner = r;
        CLuaValueList inner = r->Call("double", List(args->at(0).GetNumber()));
        // The result belongs to inner, which ends with this function, so a clone goes out. An
        // empty list, as a failed call gives, is answered with nil.
        results->push_back(inner.empty() ? CLuaValue(nullptr) : inner.at(0).Clone());
    }
};

const char kScript[] = R"(
counter = 1
a = { b = { 10, 20, 30 } }
function echo(...) return ... end
function kinds(...)
  local out = {}
  for i = 1, select('#', ...) do out[i] = type((select(i, ...))) end
  return table.concat(out, ",")
end
function double(x) return x * 2 end
function add(a, b) return a + b end
function bools() return true, false end
function getfn() return print end
function call(f, ...) return f(...) end
function protected(f, ...) return pcall(f, ...) end
function fails() error("gave up") end
function failsWithTable() error({}) end
function cycle() local t = { n = 1 } t.self = t return t end
function deep(n) local t = {} for i = 1, n do t = { t } end return t end
function viaCoroutine(f)
  local co = coroutine.wrap(function(x) return f(x, 2) end)
  return co(1)
end
notAFunction = 5
print(1, "a", nil)
)";

TEST_F(ScriptTest, RunsTheScriptOnceThroughTheDataFiles) {
    // The path is looked up lower-cased, like every data file.
    const std::string printed = Load(kScript + std::string("counter = counter + 1\n"), "data/scripts/test.lua");
    EXPECT_EQ(printed, "1\ta\tnil\t\n");
    EXPECT_EQ(runner->GetLastError(), "");
    EXPECT_EQ(Top(), 0);
    runner.reset();
    Console([&] { runner = std::make_unique<CScriptRuner>("Data/Scripts/TEST.lua"); });
    // The script sets 1 and then adds 1, so 2 shows that the file was found under the mixed-case
    // path and ran to its end.
    EXPECT_EQ(runner->GetVariable("counter").GetNumber(), 2);

    // print writes every argument's text followed by a tab.
    EXPECT_EQ(Console([&] { runner->Call("print", List(true, 2.5, "x", new CLuaTable)); }), "1\t2.5\tx\t{ }\t\n");
    EXPECT_EQ(Top(), 0);
}

TEST_F(ScriptTest, CallPassesEveryKindAndReturnsEveryResult) {
    Load(kScript);
    CallBackFunc func;
    // A default value is nil and becomes a table with its first SetField.
    CLuaValue table;
    table.SetField(CLuaValue(1), CLuaValue("first"));
    // kinds counts with select('#', ...), which includes nils, so the nil in third place must keep
    // its position for the table and the function to be named after it.
    CLuaValueList kinds = runner->Call("kinds", List(1.5, "s", CLuaValue(), std::move(table), &func));
    EXPECT_EQ(Texts(kinds), "number,string,nil,table,function");

    CLuaValue nested;
    CLuaValue inner;
    inner.SetField(CLuaValue("x"), CLuaValue(5));
    nested.SetField(CLuaValue("inner"), std::move(inner));
    nested.SetField(CLuaValue(2), CLuaValue("two"));
    CLuaValueList back =
        runner->Call("echo", List(-3, std::string("zero\0byte", 9), CLuaValue(), std::move(nested)));
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back.at(0).GetNumber(), -3);
    // The length 9 is given because the literal holds a zero byte: 4 letters, the zero, 4 letters.
    // Without it both strings would end at "zero", and the test would no longer show that such
    // text survives the trip.
    EXPECT_EQ(back.at(1).GetString(), std::string("zero\0byte", 9));
    EXPECT_TRUE(back.at(2).IsNil());
    // The number key comes before the text key, although inner was set first.
    EXPECT_EQ(back.at(3).ToString(), "{ (2, two), (inner, { (x, 5) }) }");

    EXPECT_EQ(Texts(runner->Call("echo", CLuaValueList())), "");
    EXPECT_EQ(runner->GetLastError(), "");
    EXPECT_EQ(Texts(runner->Call("bools", CLuaValueList())), "1|0");
    EXPECT_EQ(Top(), 0);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ScriptTest, ValuesLuaCannotHandOverArriveAsNilAfterABox) {
    Load(kScript);
    // The value keeps its place in the list as nil instead of being dropped: an empty list would
    // read as an empty text here.
    EXPECT_EQ(Texts(runner->Call("getfn", CLuaValueList())), "nil");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Type function can't be returned to C");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
    EXPECT_EQ(Top(), 0);
}

TEST_F(ScriptTest, TablesFromLuaStopAtCyclesAndDepth) {
    Load(kScript);
    // The table's reference to itself comes back as nil, since following it would never end; the
    // other field is kept.
    EXPECT_EQ(runner->Call("cycle", CLuaValueList()).at(0).ToString(), "{ (n, 1), (self, nil) }");
    // deep(5000) wraps an empty table 5000 times, which makes 5001 levels, each under key 1 of the
    // one outside it.
    const CLuaValueList deep = runner->Call("deep", List(5000));
    ASSERT_EQ(deep.size(), 1u);
    int depth = 0;
    // Walks inward along key 1, counting tables until Find gives null or a value of another kind.
    // The count must equal the limit exactly: the levels beyond it are cut off, but the outer ones
    // still arrive.
    for (const CLuaValueImpl* t = deep.at(0).Get(); t && t->Kind() == kLuaTable; ++depth) {
        const CLuaNumber one(1);
        t = static_cast<const CLuaTable*>(t)->Find(&one);
    }
    EXPECT_EQ(depth, kMaxTableDepth);
    EXPECT_EQ(Top(), 0);
}

TEST_F(ScriptTest, ReadsAndAssignsVariablesAndFieldPaths) {
    Load(kScript);
    EXPECT_EQ(runner->GetVariable("a.b[2]").GetNumber(), 20);
    EXPECT_EQ(runner->GetVariable("counter").GetNumber(), 1);
    // Reading a global that was never set is a plain nil without an error. Indexing through one is
    // an error, as BadVariableNamesAndPathsFail shows.
    EXPECT_TRUE(runner->GetVariable("neverSet").IsNil());
    EXPECT_EQ(runner->GetLastError(), "");

    EXPECT_TRUE(runner->SetVariable("a.b", CLuaValue("replaced")));
    EXPECT_EQ(runner->GetVariable("a.b").GetString(), "replaced");
    EXPECT_TRUE(runner->SetVariable("fresh", CLuaValue(4.5)));
    EXPECT_EQ(runner->Call("double", List(CLuaValue(2))).at(0).GetNumber(), 4);
    // GetVariable takes an expression, not just a name: 4.5 * 2 gives 9.
    EXPECT_EQ(runner->GetVariable("fresh * 2").GetNumber(), 9);
    // SetVariable passes the value through this global and leaves it there, so a script must not
    // keep anything of its own under that name.
    EXPECT_EQ(runner->GetVariable("__TempVariableStore__").GetNumber(), 4.5);
    EXPECT_EQ(Top(), 0);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ScriptTest, TablesGoBothWays) {
    Load(kScript);
    CLuaValue config;
    config.SetField(CLuaValue("name"), CLuaValue("farm"));
    config.SetField(CLuaValue(1), CLuaValue(11));
    CLuaValue size;
    size.SetField(CLuaValue("w"), CLuaValue(3));
    config.SetField(CLuaValue("size"), std::move(size));
    // config is moved from here and must not be read afterwards; the checks below read what Lua
    // holds.
    ASSERT_TRUE(runner->SetVariable("config", std::move(config)));
    EXPECT_EQ(runner->GetVariable("config.name").GetString(), "farm");
    EXPECT_EQ(runner->GetVariable("config[1]").GetNumber(), 11);
    EXPECT_EQ(runner->GetVariable("config.size.w").GetNumber(), 3);

    dir.Write("data/scripts/t.lua", "t = { 5, 6, key = 'v', sub = { [10] = 'ten', deep = { 'x' } } }");
    Console([&] { runner = std::make_unique<CScriptRuner>("data/scripts/t.lua"); });
    const CLuaValue t = runner->GetVariable("t");
    // Lua gives no fixed order for walking a table, so this exact text rests on the value sorting
    // its keys: 1, 2, key, sub.
    EXPECT_EQ(t.ToString(), "{ (1, 5), (2, 6), (key, v), (sub, { (10, ten), (deep, { (1, x) }) }) }");
    EXPECT_EQ(t[CLuaValue("sub")][CLuaValue(10)].GetString(), "ten");
    EXPECT_EQ(t[CLuaValue("sub")][CLuaValue("deep")][CLuaValue(1)].GetString(), "x");
    EXPECT_EQ(Top(), 0);
}

TEST_F(ScriptTest, LuaCallsGameCallbacksWithArgumentsAndResults) {
    Load(kScript);
    Listener listener;
    CallBackFunc sum(&listener, &Listener::Sum);
    // Nested takes the runner as a third parameter and Sum does not; CallBackFunc accepts both
    // forms.
    CallBackFunc nested(&listener, &Listener::Nested);

    EXPECT_EQ(Texts(runner->Call("call", List(&sum, 1, 2, "x"))), "3|3");
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"1|2|x"}));
    // The callback may call into the script again while Lua waits.
    EXPECT_EQ(Texts(runner->Call("call", List(&nested, 21))), "42");
    EXPECT_EQ(listener.seenRunner, runner.get());
    // A callback called from a coroutine answers that coroutine.
    EXPECT_EQ(Texts(runner->Call("viaCoroutine", List(&sum))), "3|2");
    // A callback stored in a variable stays callable.
    ASSERT_TRUE(runner->SetVariable("stored", CLuaValue(&sum)));
    EXPECT_EQ(Texts(runner->Call("stored", List(4))), "4|1");
    EXPECT_EQ(Top(), 0);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ScriptTest, ACallbackWhoseListenerDiedIsNotReached) {
    Load(kScript);
    // Held by pointer so it can be destroyed while Lua still has the callback.
    auto listener = std::make_unique<Listener>();
    {
        CallBackFunc sum(listener.get(), &Listener::Sum);
        ASSERT_TRUE(runner->SetVariable("cb", CLuaValue(&sum)));
    }    // the game's own callback is gone: Lua's copy lives on
    EXPECT_EQ(Texts(runner->Call("cb", List(1))), "1|1");
    listener.reset();
    // The same call now gives no results and no error: destroying the listener is enough to cut
    // off Lua's copy, and the script sees a function that returns nothing.
    EXPECT_EQ(Texts(runner->Call("cb", List(1))), "");
    EXPECT_EQ(runner->GetLastError(), "");
    EXPECT_EQ(Top(), 0);
}

TEST_F(ScriptTest, ACallbackThatThrowsFailsTheLuaCall) {
    Load(kScript);
    Listener listener;
    listener.fail = true;
    CallBackFunc sum(&listener, &Listener::Sum);
    std::string console = Console([&] { EXPECT_TRUE(runner->Call("call", List(&sum, 1)).empty()); });
    EXPECT_EQ(console, "Run time error: callback failed: boom\n");
    // The text boom gains "callback failed" on its way into Lua and "Run time error" only when it
    // leaves the script uncaught. The pcall below therefore sees just the first prefix, after its
    // false, which reads as 0.
    EXPECT_EQ(runner->GetLastError(), "Run time error: callback failed: boom");
    // Lua's own pcall sees it as an error too.
    EXPECT_EQ(Texts(runner->Call("protected", List(&sum))), "0|callback failed: boom");
    EXPECT_EQ(Top(), 0);
    // The callback works again afterwards.
    listener.fail = false;
    EXPECT_EQ(Texts(runner->Call("call", List(&sum, 5))), "5|1");
}

TEST_F(ScriptTest, ErrorsArePrintedAndLeaveTheStackBalanced) {
    Load(kScript);
    struct Case {
        const char* function;
        const char* console;
    };
    const Case cases[] = {
        {"missing", "Can't find function missing\n"},
        {"notAFunction", "Can't find function notAFunction\n"},
        {"fails", "Run time error: [string \"data/scripts/test.lua\"]:16: gave up\n"},
        {"failsWithTable", "Run time error: (error object is a table value)\n"},
        {"add", "Run time error: [string \"data/scripts/test.lua\"]:11: attempt to perform arithmetic on local "
                "'a' (a table value)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        CLuaValueList results;
        // Each case is called with a table and the number 1. add fails on them at its +, while the
        // other functions never look at their arguments.
        const std::string console = Console([&] { results = runner->Call(c.function, List(new CLuaTable, 1)); });
        EXPECT_EQ(console, c.console);
        // The line break belongs to the console output only; the stored message has none.
        EXPECT_EQ(runner->GetLastError() + "\n", c.console);
        EXPECT_TRUE(results.empty());
        EXPECT_EQ(Top(), 0);
    }
    // No call found a stack left over by the one before.
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Texts(runner->Call("double", List(3))), "6");
    // A call that succeeds clears the error left by the one before.
    EXPECT_EQ(runner->GetLastError(), "");
}

TEST_F(ScriptTest, BadVariableNamesAndPathsFail) {
    Load(kScript);
    std::string console = Console([&] { EXPECT_TRUE(runner->GetVariable("1 +").IsNil()); });
    // Two lines come out, Lua's error and then the runner's own note. GetLastError keeps the
    // first, which holds the cause.
    EXPECT_EQ(console, "Syntax error: (load):1: unexpected symbol near <eof>\nCan't find variable 1 +\n");
    EXPECT_EQ(runner->GetLastError(), "Syntax error: (load):1: unexpected symbol near <eof>");
    console = Console([&] { EXPECT_TRUE(runner->GetVariable("nothing.here").IsNil()); });
    EXPECT_EQ(console, "Run time error: (load):1: attempt to index global 'nothing' (a nil value)\n"
                       "Can't find variable nothing.here\n");
    console = Console([&] { EXPECT_FALSE(runner->SetVariable("nothing.here", CLuaValue(1))); });
    EXPECT_EQ(console, "Run time error: (load):1: attempt to index global 'nothing' (a nil value)\n"
                       "Can't find variable nothing.here\n");
    // A number can be read as an expression but cannot be assigned to, so this name fails only in
    // SetVariable.
    console = Console([&] { EXPECT_FALSE(runner->SetVariable("1", CLuaValue(1))); });
    EXPECT_EQ(console, "Syntax error: (load):1: unexpected symbol near '1'\nCan't find variable 1\n");
    EXPECT_EQ(Top(), 0);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ScriptTest, BrokenOrMissingScriptsAreReported) {
    struct Case {
        const char* source;    // null: no file
        const char* console;
    };
    // The null case must come first: the cases share one data folder, and any other case leaves a
    // test.lua there to be found. The last source begins with the escape byte that marks
    // precompiled Lua code, which a text-only load refuses.
    const Case cases[] = {
        {nullptr, "Can't load script data/scripts/test.lua\n"},
        {"x = = 1", "Syntax error: [string \"data/scripts/test.lua\"]:1: unexpected symbol near '='\n"},
        {"print('before') error('at load')",
         "before\t\nRun time error: [string \"data/scripts/test.lua\"]:1: at load\n"},
        {"\x1bLuaR", "Syntax error: attempt to load a binary chunk (mode is 't')\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.console);
        const std::string console =
            c.source ? Load(c.source)
                     : Console([&] { runner = std::make_unique<CScriptRuner>("data/scripts/test.lua"); });
        EXPECT_EQ(console, c.console);
        // A failed load does not throw: the runner exists and can be asked for its error.
        EXPECT_NE(runner->GetLastError(), "");
        EXPECT_EQ(Top(), 0);
    }
}

TEST_F(ScriptTest, AStrictGlobalTableDoesNotBreakTheBorder) {
    // Both handlers raise an error for a global that does not exist, so the runner's own lookups
    // and assignments run into them. Level 2 blames the caller, which is no script line here, so
    // the messages carry no position.
    Load("setmetatable(_G, { __index = function(_, k) error('undefined ' .. k, 2) end,\n"
         "                   __newindex = function(_, k) error('no new global ' .. k, 2) end })\n");
    std::string console = Console([&] { EXPECT_TRUE(runner->Call("missing", CLuaValueList()).empty()); });
    EXPECT_EQ(console, "Run time error: undefined missing\n");
    console = Console([&] { EXPECT_FALSE(runner->SetVariable("x", CLuaValue(1))); });
    // The value goes into the temporary global first. That name is new as well, so the error names
    // it and not x.
    EXPECT_EQ(console, "Run time error: no new global __TempVariableStore__\nCan't find variable x\n");
    EXPECT_EQ(Top(), 0);
}

TEST_F(ScriptTest, AStackLeftByTheCallerIsReportedAndKept) {
    Load(kScript);
    lua_pushstring(runner->GetState(), "left over");
    EXPECT_EQ(Texts(runner->Call("double", List(2))), "4");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Stack not empty!");
    // Call returns the stack to the height it found, 1 here, and leaves the caller's string in
    // place.
    EXPECT_EQ(Top(), 1);
    lua_settop(runner->GetState(), 0);
}

TEST_F(ScriptTest, FinalizersMayStillCallBackWhenTheRunnerCloses) {
    Load("function arm(f) setmetatable({}, { __gc = function() f('bye') end }) end");
    Listener listener;
    CallBackFunc sum(&listener, &Listener::Sum);
    // The table made by arm is garbage once arm returns, but its finalizer keeps f alive until it
    // has run.
    EXPECT_TRUE(runner->Call("arm", List(&sum)).empty());
    EXPECT_EQ(runner->GetLastError(), "");
    // Closing the Lua state runs the finalizers still waiting. listener and sum are locals, so the
    // runner has to go before them: left to TearDown, the finalizer would find the listener
    // already gone.
    runner.reset();
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"bye"}));
}

// With the collector stepping on every allocation, a failing finalizer
// raises its error in whatever pushes next: the game's own pushes too.
TEST_F(ScriptTest, ErrorsRaisedWhileTheGamePushesAreCaught) {
    // A pause of 0 starts the next collection without waiting, and the large step multiplier makes
    // each step do much work, so an armed finalizer goes off soon.
    Load("collectgarbage('setpause', 0) collectgarbage('setstepmul', 1000000)\n"
         "function arm() setmetatable({}, { __gc = function() error('finalizer failed') end }) end\n"
         "function armThenCall(f) arm() return f() end\n"
         "function echo(...) return ... end\n"
         "function drain() collectgarbage() end\n");
    Listener listener;
    CallBackFunc word(&listener, &Listener::Word);
    // A table of many strings: a collector step on every push.
    const auto words = [] {
        CLuaValue table;
        for (int i = 0; i < 100; ++i) table.SetField(CLuaValue(i), CLuaValue("word" + std::to_string(i)));
        return table;
    };
    // Each case arms a failing finalizer and then has many strings pushed at a different place:
    // call arguments, the value to assign, or a callback's results. For the last, armThenCall arms
    // inside the script, so that the hundred strings from Word are the pushes that follow.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"arguments", [&] { runner->Call("arm", CLuaValueList()); runner->Call("echo", List(words())); }},
        {"assigned value", [&] { runner->Call("arm", CLuaValueList()); runner->SetVariable("v", words()); }},
        {"callback results", [&] { runner->Call("armThenCall", List(&word)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const std::string console = Console([&] {
            c.second();
            // Checked before drain, so that the stack is seen just as the interrupted push left
            // it.
            EXPECT_EQ(Top(), 0);
            // A full collection inside the capture runs a finalizer that has not gone off yet, so
            // its message is neither missed nor carried into the next case.
            runner->Call("drain", CLuaValueList());
        });
        EXPECT_NE(console.find("finalizer failed"), std::string::npos);
        EXPECT_EQ(Texts(runner->Call("echo", List("ok"))), "ok");
    }
}

}  // namespace
