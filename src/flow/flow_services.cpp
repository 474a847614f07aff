#include "src/flow/flow_services.h"
