/*
 * Copies the built program into its own directory and opens both to every user, whatever modes
 * they had.
 */
#include "e2e/reachable_program.h"

#include "e2e/program_fixtures.h"

namespace kyn::e2e {

namespace fs = std::filesystem;

ReachableProgram::ReachableProgram() : path_(dir_ / kyn_list_program().filename().string()) {
  fs::permissions(dir_.path(), fs::perms(0755));
  fs::copy_file(kyn_list_program(), path_);
  fs::permissions(path_, fs::perms(0755));
}

}  // namespace kyn::e2e
