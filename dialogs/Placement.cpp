#include "dialogs/Placement.h"
