#include "FlowScenes.h"

using flowtest::FlowProbe;
TAVREL_REGISTER_COMPONENT(FlowProbe)
