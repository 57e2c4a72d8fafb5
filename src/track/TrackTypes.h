// STAND-IN until the generated track lands: the track's enumerations that the
// run names. The real file replaces this one and keeps these names.
#pragma once

enum class EnvType { Mine = 0, Rock = 1, Forest = 2, Snow = 3, None = 4 };
