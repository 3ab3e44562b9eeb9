#include "myfuns.h"
