#pragma once
// <cmath> without the old System V macro HUGE, which the web's C library defines and which
// would stand in for enumerators of that name. The header guard keeps later includes from
// bringing it back.
#include <cmath>
#undef HUGE
