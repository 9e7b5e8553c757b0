// What the DOS handle calls cost on top of their host calls, with no fault
// hook installed: a one-byte read and write on /dev/null and /dev/zero, a
// seek that stays put, and an open and close of a file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "runtime/dos/dos.h"

namespace orvane {
namespace {

void BM_DosWriteByte(benchmark::State& state) {
  int16_t handle = DosOpen("/dev/null", 1);
  for (auto _ : state) benchmark::DoNotOptimize(DosWrite(handle, "x", 1));
  DosClose(handle);
}
BENCHMARK(BM_DosWriteByte);

void BM_HostWriteByte(benchmark::State& state) {
  int fd = open("/dev/null", O_WRONLY);
  for (auto _ : state) benchmark::DoNotOptimize(write(fd, "x", 1));
  close(fd);
}
BENCHMARK(BM_HostWriteByte);

void BM_DosReadByte(benchmark::State& state) {
  int16_t handle = DosOpen("/dev/zero", 0);
  char byte;
  for (auto _ : state) benchmark::DoNotOptimize(DosRead(handle, &byte, 1));
  DosClose(handle);
}
BENCHMARK(BM_DosReadByte);

void BM_DosSeekInPlace(benchmark::State& state) {
  int16_t handle = DosOpen("/dev/zero", 0);
  for (auto _ : state) benchmark::DoNotOptimize(DosSeek(handle, 0, 1));
  DosClose(handle);
}
BENCHMARK(BM_DosSeekInPlace);

void BM_DosOpenClose(benchmark::State& state) {
  char directory[] = "/tmp/orvane-dos-bench-XXXXXX";
  if (mkdtemp(directory) == nullptr) return state.SkipWithError("no temporary directory");
  std::string name = std::string(directory) + "/file.txt";
  DosClose(DosCreate(name.c_str(), 0));
  for (auto _ : state) DosClose(DosOpen(name.c_str(), 0));
  unlink(name.c_str());
  rmdir(directory);
}
BENCHMARK(BM_DosOpenClose);

}  // namespace
}  // namespace orvane
