// The commands that do the screens' work without a terminal: --convert,
// --extract and --census, in the directory -C names. Each writes exactly the
// files the screens write, says in one line what it did (or prints the
// addresses or the report with --print), and never touches the terminal.
// --departments, --check and --query print the department table in force,
// what is wrong in the text list and the entries that hold some texts, and
// write nothing.
#pragma once

#include "command_line.h"
#include "lists/settings.h"

namespace kyn {

// Runs the command the command line names (its row's set-up first), or
// answers its usage error; returns the exit status (exit_status.h).
int run_command(const CommandLine& command_line);

// The functions of the rows of command_table.cpp, run with their set-up
// done.
int run_convert(const CommandLine& command_line, const Settings& settings);
int run_extract(const CommandLine& command_line, const Settings& settings);
int run_census(const CommandLine& command_line, const Settings& settings);
int run_query(const CommandLine& command_line, const Settings& settings);
int run_departments(const CommandLine& command_line, const Settings& settings);
int run_check(const CommandLine& command_line, const Settings& settings);

}  // namespace kyn
