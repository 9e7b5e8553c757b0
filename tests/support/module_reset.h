// Every module of the program back to its state at process start, the test
// support's scripted input and recorded reports with it: what a fixture runs
// before and after each test, so that no test sees what another left.
#pragma once

namespace orvane::test {

// Highest layer first, since a module's reset may still call the layers
// beneath it (the error reporter closes its window). Nothing is freed that
// a module does not own: the items of the item lists stay the caller's.
void ResetEveryModule();

}  // namespace orvane::test
