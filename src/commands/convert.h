// --convert: the list's own KYN-LIST.RND made afresh from its E-MAIL.KYN.
#pragma once

#include "commands/base/command.h"

namespace kyn {

extern const Command kConvertCommand;

}  // namespace kyn
