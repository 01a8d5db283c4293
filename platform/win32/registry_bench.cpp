// How registry reads grow with the values of one key: the add-in's settings key may hold
// thousands of values, and every GetSetting reads the hive.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/win32/internal/hive_format.h"
#include "platform/win32/registry.h"
#include "platform/win32/settings.h"
#include "tests/support/scratch.h"

namespace win32 {
namespace {

using tests::support::FreshPlatformDir;
using tests::support::writeFile;

// A settings hive whose one section holds count values.
std::string hiveWithValues(int64_t count) {
  registry::Key root;
  registry::Key& section = root.create("Software\\VB and VBA Program Settings\\Bench\\Section");
  for (int64_t i = 0; i < count; ++i) section.setValue("Value" + std::to_string(i), "setting " + std::to_string(i));
  return registry::formatHive(root, "HKEY_CURRENT_USER");
}

void ParsingAHiveWithManyValuesInOneKey(benchmark::State& state) {
  const std::string text = hiveWithValues(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(registry::parseHive(text, "bench.hive"));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(ParsingAHiveWithManyValuesInOneKey)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

// One GetSetting after another on an unchanged hive, as the add-in reads its options.
void GetSettingInAKeyWithManyValues(benchmark::State& state) {
  const FreshPlatformDir platform;
  writeFile(registry::hiveFile(HKEY_CURRENT_USER), hiveWithValues(state.range(0)));
  int64_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetSetting("Bench", "Section", "Value" + std::to_string(i)));
    i = (i + 7919) % state.range(0);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(GetSettingInAKeyWithManyValues)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace win32
