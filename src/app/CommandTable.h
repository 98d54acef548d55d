#pragma once
// Wires a command object's table of menu items and their `mnuXxx_Click` members.

#include "core/Shell.h"

#include <QLatin1String>
#include <utility>

namespace tw {

template <class Owner, std::size_t N>
void wireCommands(Shell& shell, Owner* owner, const std::pair<const char*, void (Owner::*)()> (&commands)[N])
{
    for (const auto& [name, command] : commands)
        shell.wireCommand(QLatin1String(name), [owner, command = command] { (owner->*command)(); });
}

}  // namespace tw
