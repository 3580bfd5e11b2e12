#pragma once

// The product's knob and icon-button looks, which the editor owns and assigns to its widgets.

#include "editor/IconButtonLookAndFeels.h"
#include "editor/KnobLookAndFeels.h"
