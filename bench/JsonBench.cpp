// The guarded JSON reader against the library's own parse of the same text (the baseline),
// on the largest shipped content file, and the cost of refusing a hostile file.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/JsonReader.h"

namespace {

const std::string& LargestLevel() {
    static const std::string text = [] {
        std::ifstream in(std::string(THRONGWAY_SOURCE_CONTENT_DIR) + "/prefabs/levels/level4.json", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    return text;
}

void BM_BaselineLibraryParse(benchmark::State& state) {
    const std::string& text = LargestLevel();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BaselineLibraryParse)->Unit(benchmark::kMicrosecond);

void BM_JsonReaderParse(benchmark::State& state) {
    const std::string& text = LargestLevel();
    for (auto _ : state) {
        nlohmann::ordered_json value;
        std::string error;
        benchmark::DoNotOptimize(JsonReader::Parse(text, value, error));
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonReaderParse)->Unit(benchmark::kMicrosecond);

// A million nested arrays (2 MB): refused at the first bracket past the limit.
void BM_JsonReaderRefusesAMillionDeep(benchmark::State& state) {
    const std::string text = std::string(1000000, '[') + std::string(1000000, ']');
    for (auto _ : state) {
        nlohmann::json value;
        std::string error;
        benchmark::DoNotOptimize(JsonReader::Parse(text, value, error));
    }
}
BENCHMARK(BM_JsonReaderRefusesAMillionDeep)->Unit(benchmark::kMicrosecond);

}  // namespace
