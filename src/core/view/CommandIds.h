#pragma once
// Command ids of the menus, accelerators and tool bar: cmd::kBasic and the like, one for each row
// of the command catalogue (view/CommandRows.h, read through view/CommandCatalogue.h).

namespace kaldo::cmd {

#define KALDO_COMMAND(constant, id, ...) inline constexpr int constant = id;
#include "view/CommandRows.h"
#undef KALDO_COMMAND

}  // namespace kaldo::cmd
