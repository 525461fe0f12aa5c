#include "app/Histories.h"
