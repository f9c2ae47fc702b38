/*
 * Resets a snapshot by assigning a fresh one, so defaults live only in the member initialisers.
 */
#include "records/param.h"

void param::reset() { *this = param(); }
