// The whole toolkit layer.
#pragma once

#include "gui/backend.h"
#include "gui/canvas.h"
#include "gui/clipbrd.h"
#include "gui/controls.h"
#include "gui/dialogs.h"
#include "gui/formbuilder.h"
#include "gui/forms.h"
#include "gui/graphics.h"
#include "gui/object.h"
#include "gui/picture.h"
#include "gui/printers.h"
#include "gui/strings.h"
#include "gui/types.h"
