#include "run/Revive.h"

#include "common/SingleInstance.h"

Revive* Revive::Instance() { return common::SingleInstance<Revive>("Revive"); }
