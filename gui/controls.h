// Every control of the toolkit, by family. Include a family's header where only it is needed.
#pragma once

#include "gui/buttons.h"
#include "gui/control.h"
#include "gui/edits.h"
#include "gui/images.h"
#include "gui/lists.h"
