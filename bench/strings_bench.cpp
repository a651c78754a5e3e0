// Text conversion speed: ini and translation files pass through these.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/str.h"

static std::string SampleText() {
    std::string text;
    // Each line has 30 bytes: 17 ASCII, counting the \r\n, six two-byte Cyrillic letters and one
    // two-byte accented letter, so the sample is 30000 bytes and takes the converters through both
    // one-byte and two-byte sequences.
    for (int i = 0; i < 1000; ++i) text += "key=value \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 caf\xC3\xA9\r\n";
    return text;
}

static void BM_Utf8ToUtf16(benchmark::State& state) {
    const std::string text = SampleText();
    for (auto _ : state) benchmark::DoNotOptimize(strToUtf16(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_Utf8ToUtf16);

static void BM_Utf16ToUtf8(benchmark::State& state) {
    const std::u16string text = strToUtf16(SampleText());
    for (auto _ : state) benchmark::DoNotOptimize(strToUtf8(text));
    // Throughput counts the input, at two bytes per UTF-16 unit: a sample line of 23 units counts
    // as 46 bytes, against 30 in the UTF-8 benchmarks.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size() * 2));
}
BENCHMARK(BM_Utf16ToUtf8);

static void BM_IsValidUtf8(benchmark::State& state) {
    const std::string text = SampleText();
    for (auto _ : state) benchmark::DoNotOptimize(strIsValidUtf8(text.data(), int(text.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_IsValidUtf8);
