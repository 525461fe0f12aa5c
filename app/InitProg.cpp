#include "app/InitProg.h"
