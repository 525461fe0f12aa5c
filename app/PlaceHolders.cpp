#include "app/PlaceHolders.h"
