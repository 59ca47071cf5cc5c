#include "debts/tqrteblig1.h"
