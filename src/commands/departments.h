// --departments: the department table in force, one department a line.
#pragma once

#include "commands/base/command.h"

namespace kyn {

extern const Command kDepartmentsCommand;

}  // namespace kyn
