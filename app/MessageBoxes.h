#pragma once

#include "processor/Dialogs.h"

namespace tavrelin
{

// The framework's boxes behind the dialogs the app hands down: a report opens
// an asynchronous native message box with one "OK" button, attached to no
// window; a question opens an asynchronous alert window with its two buttons.
Dialogs messageBoxes();

} // namespace tavrelin
