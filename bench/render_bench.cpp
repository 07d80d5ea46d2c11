// The rendering path on the simulated machine: bytes the system sends to the
// console driver, and time, per field move and per full page redraw.
#include <benchmark/benchmark.h>

#include "app/lifecycle.hpp"
#include "app/main_screen.hpp"
#include "editor/navigation.hpp"
#include "platform/sim/sim.hpp"

namespace {

void prepare_main_screen() {
    sim::reset();
    reset_program_state();
    draw_main_frame();
    draw_form_page(page_main);
    show_page_fields(0, page_main);
    sim::clear_output();
}

void BM_FieldMove(benchmark::State& state) {
    prepare_main_screen();
    int field = 0;
    std::size_t bytes = 0;
    std::int64_t moves = 0;
    for (auto _ : state) {
        field = field_right(field, page_main);
        bytes += sim::output().size();
        sim::clear_output();
        ++moves;
    }
    state.counters["bytes_per_move"] = static_cast<double>(bytes) / static_cast<double>(moves);
}
BENCHMARK(BM_FieldMove);

void BM_FullPageRedraw(benchmark::State& state) {
    prepare_main_screen();
    std::size_t bytes = 0;
    std::int64_t redraws = 0;
    for (auto _ : state) {
        draw_main_frame();
        draw_form_page(page_main);
        show_page_fields(0, page_main);
        bytes += sim::output().size();
        sim::clear_output();
        ++redraws;
    }
    state.counters["bytes_per_redraw"] = static_cast<double>(bytes) / static_cast<double>(redraws);
}
BENCHMARK(BM_FullPageRedraw);

}  // namespace

