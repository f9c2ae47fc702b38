#include "synthesis/working.h"

void BuildWorkingFunction() {}
