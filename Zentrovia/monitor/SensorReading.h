#pragma once

#include "Zentrovia/monitor/SensorChannel.h"

// One reading of the channel from the selected GPU, in the units its graph and log column show (MHz, °C,
// percent, MB, mV, RPM); 0 when the reading fails. A failing fan read asks for its message once per failure
// episode (Zentrovia/fan/FanReadAlert.h).
int ReadSensorChannel(SensorChannel channel);
