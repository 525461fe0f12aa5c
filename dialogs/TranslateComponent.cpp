#include "dialogs/TranslateComponent.h"
