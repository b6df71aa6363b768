// The working directory of one started program: a fresh temporary
// directory, not entered by the test, removed with everything in it.
#pragma once

#include "support/temp_dir.h"

namespace kyn::e2e {

using ScratchDir = kyn::testing::TempDir;

}  // namespace kyn::e2e
