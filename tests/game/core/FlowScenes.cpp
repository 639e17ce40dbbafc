/*
 * Registers the probe component so that scene texts can name it.
 */
#include "FlowScenes.h"
#include "platform/core/Reflection.h"

using flowtest::FlowProbe;
TAVREL_REGISTER_COMPONENT(FlowProbe)
