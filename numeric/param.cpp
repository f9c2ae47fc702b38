/*
 * Resets a param by assigning a default-constructed one over it.
 */
#include "numeric/param.h"

void param::reset() { *this = param(); }
