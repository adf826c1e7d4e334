#pragma once
// Icons of the application and of its toolbar buttons: the style's media icons where one
// fits, drawn here where none does.

#include <QIcon>

#include "ui/command_ids.h"

QIcon AppIcon();
// A null icon for a command without a button.
QIcon CommandIcon(CommandId id);
