// The print program's layout on a 10,000-line Japanese text (about 100
// characters a line, so most lines wrap), UTF-8 and CP932:
// paginate alone (what every run does first) and every page typeset from its
// mark (what the renderer asks for), with kinsoku on and a narrow grid so
// that lines wrap.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/cp932_lookup.hpp"
#include "printer/layout/text_decode.hpp"
#include "printer/layout/typeset.hpp"

namespace {

const char* const sample_line =
    "「吾輩は猫である。」名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所で"
    "ニャーニャー泣いていた事だけは記憶している。\tABC def 123 ｱｲｳ\n";

SourceText sample(bool utf8, int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += sample_line;
    SourceText t;
    if (utf8) {
        t.bytes.assign(text.begin(), text.end());
    } else {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        for (std::size_t i = 0; i < text.size();) {
            DecodedChar c = decode_utf8_at(bytes, text.size(), i);
            long code = cp932_code_of(c.cp);
            if (code >= 0x100) t.bytes.push_back(static_cast<unsigned char>(code >> 8));
            t.bytes.push_back(static_cast<unsigned char>(code & 0xFF));
            i += c.length;
        }
    }
    settle_encoding(t);
    return t;
}

OptionBlock options() {
    OptionBlock o = builtin_options;
    o.chars_per_line = 80;
    o.lines_per_page = 60;
    o.kinsoku = 3;
    return o;
}

void BM_Paginate(benchmark::State& state) {
    SourceText t = sample(state.range(0) != 0, 10000);
    OptionBlock o = options();
    std::vector<PageMark> marks;
    for (auto _ : state) {
        paginate(t, check_options(o), marks);
        benchmark::DoNotOptimize(marks.data());
    }
    state.counters["pages"] = static_cast<double>(marks.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.bytes.size()));
}
BENCHMARK(BM_Paginate)->Arg(1)->Arg(0)->ArgName("utf8")->Unit(benchmark::kMillisecond);

void BM_TypesetEveryPage(benchmark::State& state) {
    SourceText t = sample(state.range(0) != 0, 10000);
    OptionBlock o = options();
    std::vector<PageMark> marks;
    paginate(t, check_options(o), marks);
    LogicalPage page;
    for (auto _ : state) {
        for (const PageMark& mark : marks) {
            typeset_page(t, check_options(o), mark, page);
            benchmark::DoNotOptimize(page.columns.data());
        }
    }
    state.counters["pages"] = static_cast<double>(marks.size());
}
BENCHMARK(BM_TypesetEveryPage)->Arg(1)->Arg(0)->ArgName("utf8")->Unit(benchmark::kMillisecond);

}  // namespace
