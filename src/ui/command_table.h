#pragma once
// What the user sees of each command: its menu texts (with the shortcut text after a tab),
// the key that triggers it, and its status-bar prompt and tooltip.

#include <span>
#include <string>

#include "ui/command_ids.h"

struct CommandInfo {
  CommandId id;
  const char* menuText;     // null: not in the menu bar
  const char* contextText;  // null: not in the 3D view's context menu
  const char* shortcut;     // key sequence in portable text, null: none
  const char* prompt;       // "prompt\ntooltip", or one text for both; null: none
};

std::span<const CommandInfo> CommandTable();
// Null for an id that is not in the table.
const CommandInfo* FindCommand(CommandId id);

// The halves of a prompt entry: before the line break (status bar), after it (tooltip).
std::string PromptText(const CommandInfo& info);
std::string TooltipText(const CommandInfo& info);
