#include "platform/DelimitedText.h"
