#pragma once
// The circuit windows as the main window holds them: the passive window (built in
// circuitwindows/), the transmission-line and active or switched-capacitor forms with the
// members the commands and the re-runs touch (the valid and refresh marks of their records
// and the input-impedance window of an active window). The circuit work fills in their
// drawing, netlists and views under these names.

#include <string>

#include "active/actcir.h"
#include "circuitwindows/activewindow.h"
#include "circuitwindows/linewindow.h"
#include "circuitwindows/passivewindow.h"
#include "gui/gui.h"
#include "lines/transline.h"

class TFreqGraf;


